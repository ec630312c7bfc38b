# Header-only libraries of the build machine for a cross build: only their own
# header folder is put on the include path (never /usr/include, whose C library
# headers are not the target's).
function(kva_host_header_library target folder)
  set(dir "${CMAKE_BINARY_DIR}/host-headers/${target}")
  string(REPLACE "::" "_" dir "${dir}")
  get_filename_component(name "${folder}" NAME)
  if(NOT EXISTS "${dir}/${name}")
    file(MAKE_DIRECTORY "${dir}")
    file(CREATE_LINK "${folder}" "${dir}/${name}" SYMBOLIC)
  endif()
  if(NOT TARGET ${target})
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${dir}")
  endif()
endfunction()
