# Fails when a file includes a room on a higher floor than its own. The
# rooms and their floors come from a table of "<folder> <floor>" lines; a
# file belongs to the room of the longest folder of the table that holds
# it, and so does an included path. A room includes only rooms on its own
# floor or below: the ground never reaches up to the rooms that stand on
# it (it goes through the hooks they install instead). There are no
# exceptions.
#
#   cmake -DROOT=<source root> -DFLOORS=<table> -P CheckFloors.cmake

if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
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

set(pattern "#[ \t]*include[ \t]*\"((library|game|platform)/[^\"]*)\"")
set(violations "")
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
      if(NOT target STREQUAL "" AND floor_of_${target} GREATER floor_of_${room})
        string(APPEND violations
          "  ${shown}: ${line}  (${room}, floor ${floor_of_${room}}, includes ${target}, floor ${floor_of_${target}})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "These files include a room on a higher floor than their own:\n${violations}")
endif()
message(STATUS "Every room includes only rooms on its own floor or below.")
