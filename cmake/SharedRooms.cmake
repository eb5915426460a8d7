# Shared libraries for the checked trees.
#
# Linked statically, every test program carried its own copy of the whole
# instrumented layer and player: eighty programs of a few hundred megabytes,
# each linked anew. With PROJECT_SHARED_ROOMS (on in the checked and tsan
# presets) the project libraries are linked once, as shared libraries, and
# every program that links one of them loads it. The release tree stays
# static: a player is one program.
#
# A shared library cannot take part in a cycle, while several rooms link
# each other. So each group of libraries that reach one another through
# their DEPENDS becomes one shared library, named after the group's first
# library in alphabetical order (lib<name>_group.so); a library outside any
# cycle is a group of its own. Which rooms a program loads is therefore what
# it linked before: a program linking one room of a cycle got all of them
# (and their hook anchors) from the static libraries too.
#
# A program's link to the project library NAME (an interface library)
# brings the group's shared library, the groups it depends on, and the
# outside libraries of NAME and everything below it, as the static library
# brought them. Every group is linked with -z defs: a symbol no library it
# depends on defines is an error at once, not at some program's start.

option(PROJECT_SHARED_ROOMS "Link the project libraries as shared libraries, one per group that links each other" OFF)

# project_link_rooms()
# Called once, after the last project_library: makes the groups' shared
# libraries and links each library's interface to its group.
function(project_link_rooms)
  if(NOT PROJECT_SHARED_ROOMS)
    return()
  endif()
  get_property(libraries GLOBAL PROPERTY PROJECT_LIBRARIES)

  # Each library's project dependencies (inner) and outside ones (outer).
  foreach(library IN LISTS libraries)
    get_target_property(depends ${library} PROJECT_LIBRARY_DEPENDS)
    set(inner_${library} "")
    set(outer_${library} "")
    foreach(dependency IN LISTS depends)
      if(dependency IN_LIST libraries)
        list(APPEND inner_${library} ${dependency})
      else()
        list(APPEND outer_${library} ${dependency})
      endif()
    endforeach()
  endforeach()

  # What each library reaches through its dependencies, and the outside
  # libraries of all of that.
  foreach(library IN LISTS libraries)
    set(reached ${inner_${library}})
    set(queue ${inner_${library}})
    while(queue)
      list(POP_FRONT queue next)
      foreach(dependency IN LISTS inner_${next})
        if(NOT dependency IN_LIST reached)
          list(APPEND reached ${dependency})
          list(APPEND queue ${dependency})
        endif()
      endforeach()
    endwhile()
    set(reached_${library} ${reached})
    set(outside ${outer_${library}})
    foreach(dependency IN LISTS reached)
      list(APPEND outside ${outer_${dependency}})
    endforeach()
    list(REMOVE_DUPLICATES outside)
    set(outside_${library} ${outside})
  endforeach()

  # The groups: a library and every library it reaches that reaches it back.
  foreach(library IN LISTS libraries)
    set(members ${library})
    foreach(dependency IN LISTS reached_${library})
      if(library IN_LIST reached_${dependency})
        list(APPEND members ${dependency})
      endif()
    endforeach()
    list(SORT members)
    list(GET members 0 first)
    set(group_${library} ${first}_group)
  endforeach()

  foreach(library IN LISTS libraries)
    set(group ${group_${library}})
    if(NOT TARGET ${group})
      add_library(${group} SHARED)
      set_target_properties(${group} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib
        LINKER_LANGUAGE CXX)
      target_link_options(${group} PRIVATE "LINKER:-z,defs")
    endif()
    # The sources compile with what the library and everything below it
    # include; the group takes their objects and links the outside
    # libraries and the groups below it.
    target_link_libraries(${library}_code PUBLIC ${outside_${library}})
    get_target_property(objects ${library} PROJECT_LIBRARY_OBJECTS)
    if(NOT objects)
      set(objects "")
    endif()
    set_property(TARGET ${library}_code ${objects} PROPERTY POSITION_INDEPENDENT_CODE ON)
    target_link_libraries(${group} PRIVATE ${library}_code ${objects})
    foreach(dependency IN LISTS inner_${library})
      if(NOT group_${dependency} STREQUAL group)
        target_link_libraries(${group} PUBLIC ${dependency})
      endif()
    endforeach()
    target_link_libraries(${library} INTERFACE ${group} ${outside_${library}})
  endforeach()
endfunction()
