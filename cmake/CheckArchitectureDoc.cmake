cmake_minimum_required(VERSION 3.25)
# Checks the layer table of docs/ARCHITECTURE.md against the layers the build declares.
# cmake -DDECLARED=<build>/layers.txt -DDOC=<source>/docs/ARCHITECTURE.md -P CheckArchitectureDoc.cmake
# Each row of the table is "| `folder/` | `target` or program `target` | `link`, ... | what |",
# in the order of the declaration, bottom first; a row's links are the libraries of ours the
# target links directly ("—" for none).
file(STRINGS ${DECLARED} declared)
file(STRINGS ${DOC} lines ENCODING UTF-8 REGEX "^\\| `[a-z]+/` \\|")

set(documented "")
foreach(line IN LISTS lines)
  string(REGEX MATCH "^\\| `([a-z]+)/` \\| ([^|]*)\\| ([^|]*)\\|" row "${line}")
  set(folder ${CMAKE_MATCH_1})
  set(target_cell "${CMAKE_MATCH_2}")
  set(links_cell "${CMAKE_MATCH_3}")
  string(REGEX MATCH "`([^`]+)` *$" target "${target_cell}")
  set(target ${CMAKE_MATCH_1})
  string(REGEX MATCHALL "`[^`]+`" links "${links_cell}")
  string(REPLACE "`" "" links "${links}")
  string(REPLACE ";" "," links "${links}")
  list(APPEND documented "${folder}|${target}|${links}")
endforeach()

# Layers not built here (the Qt program when it is switched off) are left out of the comparison.
set(built_layers "")
foreach(row IN LISTS declared)
  string(REGEX MATCH "^[a-z]+" layer "${row}")
  list(APPEND built_layers ${layer})
endforeach()
set(compared "")
foreach(row IN LISTS documented)
  string(REGEX MATCH "^[a-z]+" layer "${row}")
  if(layer IN_LIST built_layers)
    list(APPEND compared "${row}")
  endif()
endforeach()

if(NOT compared STREQUAL declared)
  string(REPLACE ";" "\n  " declared_text "${declared}")
  string(REPLACE ";" "\n  " documented_text "${compared}")
  message(FATAL_ERROR "The layer table of ${DOC} differs from the declared layers.\n"
                      "Declared (folder|target|links, bottom first):\n  ${declared_text}\n"
                      "Documented:\n  ${documented_text}")
endif()
list(LENGTH declared count)
message(STATUS "The layer table matches the ${count} declared targets")
