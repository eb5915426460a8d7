# The links between the project's libraries, for the floor check
# (tests/fence/CheckFloors.cmake): which rooms each library links, read
# from the targets themselves once every library is made, so a link added
# by hand beside DEPENDS counts too.
include_guard(GLOBAL)

# project_linked_items(TARGET VARIABLE)
# Sets VARIABLE to what TARGET links by itself: its link libraries, its
# interface's and a project library's DEPENDS (generator expressions such
# as $<LINK_ONLY:name> as written).
function(project_linked_items target variable)
  set(linked "")
  foreach(property IN ITEMS LINK_LIBRARIES INTERFACE_LINK_LIBRARIES PROJECT_LIBRARY_DEPENDS)
    get_target_property(items ${target} ${property})
    if(items)
      list(APPEND linked ${items})
    endif()
  endforeach()
  set(${variable} ${linked} PARENT_SCOPE)
endfunction()

# project_room_links_record(NAME)
# Called by project_library: notes the library and the folder that made it.
function(project_room_links_record name)
  set_property(GLOBAL APPEND PROPERTY PROJECT_ROOM_LINK_LIBRARIES ${name})
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  if(folder STREQUAL "")
    set(folder .)
  endif()
  set_property(GLOBAL PROPERTY PROJECT_ROOM_LINK_FOLDER_${name} "${folder}")
endfunction()

# project_write_room_links(FILE)
# Called once, after the last project_library and before the shared rooms
# are wired: writes one line per link between two project libraries,
# "<library> <its folder> <linked library> <its folder>".
function(project_write_room_links file)
  get_property(libraries GLOBAL PROPERTY PROJECT_ROOM_LINK_LIBRARIES)
  set(lines "")
  foreach(library IN LISTS libraries)
    get_property(folder GLOBAL PROPERTY PROJECT_ROOM_LINK_FOLDER_${library})
    set(linked "")
    foreach(target IN ITEMS ${library} ${library}_code)
      if(NOT TARGET ${target})
        continue()
      endif()
      project_linked_items(${target} items)
      list(APPEND linked ${items})
    endforeach()
    list(REMOVE_DUPLICATES linked)
    foreach(item IN LISTS linked)
      # $<LINK_ONLY:name> and the like name the library inside.
      string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" item "${item}")
      if(item IN_LIST libraries AND NOT item STREQUAL library)
        get_property(item_folder GLOBAL PROPERTY PROJECT_ROOM_LINK_FOLDER_${item})
        string(APPEND lines "${library} ${folder} ${item} ${item_folder}\n")
      endif()
    endforeach()
  endforeach()
  file(WRITE "${file}" "${lines}")
endfunction()
