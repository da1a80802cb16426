# fp_include_view(TARGET FOLDER...): gives TARGET (and whatever links it) an include directory in
# which only the named source folders exist, as links under build/layers/TARGET/. The application
# includes headers by folder ("games/game583/GameSence583.h"); a target whose view lacks a folder
# cannot include from it, so each layer sees only itself and the layers it links, and an include
# that runs upward, or from one game into another, fails to compile.
function(fp_include_view target)
  set(view "${CMAKE_BINARY_DIR}/layers/${target}")
  foreach(folder IN LISTS ARGN)
    set(link "${view}/${folder}")
    get_filename_component(parent "${link}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    if(NOT IS_SYMLINK "${link}")
      file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${link}" SYMBOLIC)
    endif()
  endforeach()
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${view}")
  else()
    target_include_directories(${target} PUBLIC "${view}")
  endif()
endfunction()
