# One folder is one library is one layer. The top CMakeLists.txt declares the layers, bottom
# first, in TONARCH_LAYERS; every library and program is made by tonarch_library or
# tonarch_program in the folder of its layer, which stop configuration when a target links one
# of its own layer or above. A target's include path is a folder of links to its own folder and
# to those of the libraries it links, directly or through others: a header of a layer above, or
# of one beside it that it does not link, is not found.

# The layers' include views are built here at every configuration.
set(TONARCH_LAYER_VIEWS ${CMAKE_BINARY_DIR}/layer-views)
file(REMOVE_RECURSE ${TONARCH_LAYER_VIEWS})
set_property(GLOBAL PROPERTY TONARCH_LAYER_TARGETS "")

# The height of a layer in TONARCH_LAYERS; configuration stops for an undeclared one.
function(tonarch_layer_height layer out)
  list(FIND TONARCH_LAYERS "${layer}" height)
  if(height EQUAL -1)
    message(FATAL_ERROR "Layer '${layer}' is not declared in TONARCH_LAYERS (top CMakeLists.txt)")
  endif()
  set(${out} ${height} PARENT_SCOPE)
endfunction()

# Checks the layer, the folder and the libraries a target links, and gives it its include view.
# A program may also link the library of its own folder.
function(_tonarch_layer_target target layer)
  tonarch_layer_height(${layer} height)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(NOT folder STREQUAL layer)
    message(FATAL_ERROR "${target} is declared in layer '${layer}' but made in the folder "
                        "'${folder}/': one folder is one layer")
  endif()
  set(visible ${layer})
  foreach(dependency IN LISTS ARGN)
    if(NOT TARGET ${dependency})
      # Folders are added bottom first, so a library of a layer above is not made yet.
      if(dependency MATCHES "^tonarch_([a-z]+)$" AND CMAKE_MATCH_1 IN_LIST TONARCH_LAYERS)
        message(FATAL_ERROR "Upward dependency: ${target} (layer '${layer}') links "
                            "${dependency} (layer '${CMAKE_MATCH_1}'). A library links only "
                            "libraries of the layers below its own; see TONARCH_LAYERS in "
                            "CMakeLists.txt.")
      endif()
      message(FATAL_ERROR "${target} links ${dependency}, which is not made yet")
    endif()
    get_target_property(dependency_layer ${dependency} TONARCH_LAYER)
    if(NOT dependency_layer)
      message(FATAL_ERROR "${target} links ${dependency}, which is not one of our libraries: "
                          "list it under PUBLIC_LINKS or PRIVATE_LINKS")
    endif()
    tonarch_layer_height(${dependency_layer} dependency_height)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" AND dependency_layer STREQUAL layer)
      # The program of a folder over the folder's own library.
    elseif(NOT dependency_height LESS height)
      message(FATAL_ERROR "Upward dependency: ${target} (layer '${layer}') links ${dependency} "
                          "(layer '${dependency_layer}'). A library links only libraries of "
                          "the layers below its own; see TONARCH_LAYERS in CMakeLists.txt.")
    endif()
    get_target_property(dependency_visible ${dependency} TONARCH_VISIBLE_LAYERS)
    list(APPEND visible ${dependency_visible})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_target_properties(${target} PROPERTIES TONARCH_LAYER ${layer}
                                             TONARCH_VISIBLE_LAYERS "${visible}")

  set(view ${TONARCH_LAYER_VIEWS}/${target})
  file(MAKE_DIRECTORY ${view})
  foreach(visible_layer IN LISTS visible)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${visible_layer} ${view}/${visible_layer} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${view})

  string(REPLACE ";" "," links "${ARGN}")
  set_property(GLOBAL APPEND PROPERTY TONARCH_LAYER_TARGETS "${layer}|${target}|${links}")
endfunction()

# tonarch_library(<name> LAYER <layer> SOURCES <file>... [DEPENDS <our library>...]
#                 [PUBLIC_LINKS <outside library>...] [PRIVATE_LINKS <outside library>...])
function(tonarch_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LAYER"
                        "SOURCES;DEPENDS;PUBLIC_LINKS;PRIVATE_LINKS")
  add_library(${name} STATIC ${arg_SOURCES})
  target_link_libraries(${name} PUBLIC ${arg_DEPENDS} ${arg_PUBLIC_LINKS}
                                PRIVATE ${arg_PRIVATE_LINKS})
  tonarch_warnings(${name})
  _tonarch_layer_target(${name} ${arg_LAYER} ${arg_DEPENDS})
endfunction()

# tonarch_program(<name> LAYER <layer> SOURCES <file>... [DEPENDS <our library>...]
#                 [PRIVATE_LINKS <outside library>...])
function(tonarch_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LAYER" "SOURCES;DEPENDS;PRIVATE_LINKS")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_DEPENDS} ${arg_PRIVATE_LINKS})
  tonarch_warnings(${name})
  _tonarch_layer_target(${name} ${arg_LAYER} ${arg_DEPENDS})
endfunction()

# Writes the declared layers, one target a line ("layer|target|links"), for the check of
# docs/ARCHITECTURE.md against them.
function(tonarch_write_layer_table file)
  get_property(rows GLOBAL PROPERTY TONARCH_LAYER_TARGETS)
  set(ordered "")
  foreach(layer IN LISTS TONARCH_LAYERS)
    foreach(row IN LISTS rows)
      if(row MATCHES "^${layer}\\|")
        string(APPEND ordered "${row}\n")
      endif()
    endforeach()
  endforeach()
  file(WRITE ${file} "${ordered}")
endfunction()
