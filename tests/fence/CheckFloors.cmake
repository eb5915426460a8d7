# Fails when a file includes, or a library links, a room on a higher floor
# than its own. The rooms and their floors come from a table of "<folder>
# <floor>" lines; a file belongs to the room of the longest folder of the
# table that holds it, and so does an included path; a library belongs to
# the room of the folder that made it. A room includes and links only rooms
# on its own floor or below: the ground never reaches up to the rooms that
# stand on it (it goes through the hooks they install instead). There are
# no exceptions.
#
#   cmake [-DROOT=<source root>] [-DLINKS=<links>] -DFLOORS=<table> -P CheckFloors.cmake
#
# ROOT: the sources whose includes are checked. LINKS: the links between
# the libraries, one "<library> <folder> <linked library> <folder>" line
# each, as the configure step writes them (cmake/RoomLinks.cmake).

if(NOT ROOT AND NOT LINKS)
  message(FATAL_ERROR "Neither ROOT nor LINKS is set")
endif()
if(NOT FLOORS)
  message(FATAL_ERROR "FLOORS is not set")
endif()

file(STRINGS "${FLOORS}" table REGEX "^[^#]")
set(rooms "")
foreach(entry IN LISTS table)
  string(REGEX MATCH "^([^ \t]+)[ \t]+([0-9]+)[ \t]*$" matched "${entry}")
  if(NOT matched)
    message(FATAL_ERROR "Not a \"<folder> <floor>\" line in ${FLOORS}: ${entry}")
  endif()
  list(APPEND rooms "${CMAKE_MATCH_1}")
  set(floor_of_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()

# The room of a path: the longest table folder that holds it, or nothing.
function(room_of path out)
  set(best "")
  set(best_length 0)
  string(LENGTH "${path}" path_length)
  foreach(room IN LISTS rooms)
    string(LENGTH "${room}" length)
    if(length LESS path_length AND length GREATER best_length)
      string(SUBSTRING "${path}" 0 ${length} head)
      string(SUBSTRING "${path}" ${length} 1 next)
      if(head STREQUAL room AND next STREQUAL "/")
        set(best "${room}")
        set(best_length ${length})
      endif()
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Sets `out` to why `room` reaching `target` (through `verb`, "includes" or
# "links") goes up a floor, or to nothing when it does not.
function(upward_reach room verb target out)
  set(reason "")
  if(NOT room STREQUAL "" AND NOT target STREQUAL "" AND floor_of_${target} GREATER floor_of_${room})
    set(reason "(${room}, floor ${floor_of_${room}}, ${verb} ${target}, floor ${floor_of_${target}})")
  endif()
  set(${out} "${reason}" PARENT_SCOPE)
endfunction()

set(violations "")
if(ROOT)
  set(pattern "#[ \t]*include[ \t]*\"((library|game|platform)/[^\"]*)\"")
  foreach(area library game platform)
    file(GLOB_RECURSE sources
      "${ROOT}/${area}/*.h" "${ROOT}/${area}/*.hpp" "${ROOT}/${area}/*.inc"
      "${ROOT}/${area}/*.c" "${ROOT}/${area}/*.cpp")
    foreach(source IN LISTS sources)
      file(RELATIVE_PATH shown "${ROOT}" "${source}")
      room_of("${shown}" room)
      if(room STREQUAL "")
        continue()
      endif()
      file(STRINGS "${source}" lines REGEX "${pattern}")
      foreach(line IN LISTS lines)
        string(REGEX MATCH "${pattern}" included "${line}")
        room_of("${CMAKE_MATCH_1}" target)
        upward_reach("${room}" includes "${target}" reason)
        if(reason)
          string(APPEND violations "  ${shown}: ${line}  ${reason}\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
endif()
if(violations)
  set(violations "These files include a room on a higher floor than their own:\n${violations}")
endif()

if(LINKS)
  set(upward_links "")
  file(STRINGS "${LINKS}" links)
  foreach(link IN LISTS links)
    string(REGEX MATCH "^([^ ]+) ([^ ]+) ([^ ]+) ([^ ]+)$" matched "${link}")
    if(NOT matched)
      message(FATAL_ERROR "Not a \"<library> <folder> <linked library> <folder>\" line in ${LINKS}: ${link}")
    endif()
    set(library "${CMAKE_MATCH_1}")
    set(linked "${CMAKE_MATCH_3}")
    room_of("${CMAKE_MATCH_2}/CMakeLists.txt" room)
    room_of("${CMAKE_MATCH_4}/CMakeLists.txt" target)
    upward_reach("${room}" links "${target}" reason)
    if(reason)
      string(APPEND upward_links "  ${library} links ${linked}  ${reason}\n")
    endif()
  endforeach()
  if(upward_links)
    string(APPEND violations "These libraries link a room on a higher floor than their own:\n${upward_links}")
  endif()
endif()

if(violations)
  message(FATAL_ERROR "${violations}")
endif()
if(ROOT)
  message(STATUS "Every room includes only rooms on its own floor or below.")
endif()
if(LINKS)
  message(STATUS "Every room links only rooms on its own floor or below.")
endif()
