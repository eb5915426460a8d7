# add_shader_package(TARGET MANIFEST file SYMBOL name [NAMESPACE ns])
#
# Packs the GLSL files a manifest names (tools/shader_pack/shader_manifest.h
# gives its form) into a shader package at build time, never as a checked-in
# blob. The package lands in
#   ${CMAKE_CURRENT_BINARY_DIR}/shader_packages/<name>.h
# which declares g_<name>Block0.., g_<name>Blocks and k<name>BlockCount in
# namespace ns (RuZiv unless given). TARGET is an interface library: link it
# and include "shader_packages/<name>.h". The package is made again whenever
# the manifest or any file it names changes (the packer lists them in a
# depfile).
function(add_shader_package target)
  cmake_parse_arguments(ARG "" "MANIFEST;SYMBOL;NAMESPACE" "" ${ARGN})
  if(NOT ARG_MANIFEST OR NOT ARG_SYMBOL)
    message(FATAL_ERROR "add_shader_package(${target}): MANIFEST and SYMBOL are needed")
  endif()
  if(NOT ARG_NAMESPACE)
    set(ARG_NAMESPACE RuZiv)
  endif()
  get_filename_component(manifest "${ARG_MANIFEST}" ABSOLUTE)
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/shader_packages")
  set(header "${folder}/${ARG_SYMBOL}.h")
  set(depfile "${folder}/${ARG_SYMBOL}.d")
  file(MAKE_DIRECTORY "${folder}")
  add_custom_command(
    OUTPUT "${header}"
    COMMAND shader_pack --manifest "${manifest}" --output "${header}" --symbol ${ARG_SYMBOL}
            --namespace ${ARG_NAMESPACE} --depfile "${depfile}"
    DEPENDS shader_pack "${manifest}"
    DEPFILE "${depfile}"
    COMMENT "Packing the shaders of ${ARG_MANIFEST}"
    VERBATIM)
  add_custom_target(${target}_generate DEPENDS "${header}")
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE "${CMAKE_CURRENT_BINARY_DIR}")
  add_dependencies(${target} ${target}_generate)
endfunction()
