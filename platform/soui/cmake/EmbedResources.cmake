# soui_embed_resources(<target> SYMBOL <function> DIR <folder>)
# Compiles every file under <folder>/<TYPE>/ into <target> as resource
# "TYPE:name" (name = file name without extension). SVG images become PNG with
# librsvg's converter first. The table is reached through the generated
#   const SOUI::EmbeddedResource* <function>(std::size_t* count);
find_program(SOUI_RSVG_CONVERT rsvg-convert REQUIRED)

function(soui_embed_resources target)
  cmake_parse_arguments(E "" "SYMBOL;DIR" "" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${E_DIR}/*)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${E_SYMBOL})
  set(entries "")
  foreach(f ${files})
    file(RELATIVE_PATH rel ${E_DIR} ${f})
    string(REGEX MATCH "^[^/]+" type "${rel}")
    if(type STREQUAL rel)
      message(FATAL_ERROR "resource ${f} must sit in a folder named after its type")
    endif()
    get_filename_component(name ${f} NAME_WE)
    get_filename_component(ext ${f} LAST_EXT)
    string(TOLOWER "${ext}" ext)
    if(ext STREQUAL ".svg")
      set(png ${work}/${rel}.png)
      get_filename_component(png_dir ${png} DIRECTORY)
      add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${png_dir}
        COMMAND ${SOUI_RSVG_CONVERT} --format=png -o ${png} ${f}
        DEPENDS ${f} VERBATIM)
      set(f ${png})
    endif()
    list(APPEND entries "${type}|${name}|${f}")
  endforeach()
  soui_embed_resource_entries(${target} SYMBOL ${E_SYMBOL} ENTRIES ${entries})
endfunction()

# soui_embed_resource_entries(<target> SYMBOL <function> ENTRIES <TYPE|name|file>... [DEPENDS <target>...])
# Compiles the files given as "TYPE|name|file" into <target> as the resource
# table <function>; DEPENDS names targets that make those files.
function(soui_embed_resource_entries target)
  cmake_parse_arguments(E "" "SYMBOL" "ENTRIES;DEPENDS" ${ARGN})
  set(SOUI_EMBED_SCRIPT ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/GenerateResourceTable.cmake)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${E_SYMBOL})
  set(inputs "")
  foreach(entry ${E_ENTRIES})
    string(REGEX REPLACE "^[^|]*\\|[^|]*\\|" "" file "${entry}")
    list(APPEND inputs ${file})
  endforeach()
  set(list_file ${work}/entries.txt)
  string(REPLACE ";" "\n" entry_lines "${E_ENTRIES}")
  file(WRITE ${list_file}.in "${entry_lines}\n")
  configure_file(${list_file}.in ${list_file} COPYONLY)
  set(out ${work}/${E_SYMBOL}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DLIST=${list_file} -DOUT=${out} -DSYMBOL=${E_SYMBOL} -P ${SOUI_EMBED_SCRIPT}
    DEPENDS ${inputs} ${list_file} ${SOUI_EMBED_SCRIPT} ${E_DEPENDS} VERBATIM)
  target_sources(${target} PRIVATE ${out})
  if(E_DEPENDS)
    add_dependencies(${target} ${E_DEPENDS})
  endif()
endfunction()
