# The browser build of the game client: the page (shell.html, its manifest,
# service worker and icons), the fonts it ships, and the link options of the
# two outputs: pool.html/.js/.wasm/.data for the page, pool-node.js for
# headless runs under node (the seeded scripts, the speed comparison).
set(web_dir ${CMAKE_CURRENT_SOURCE_DIR}/web)

# The DejaVu faces cut down to what the game draws and names may use: Latin
# (with its extensions), Greek, Cyrillic, general punctuation and the few
# symbols of the interface. Kerning stays; hinting goes (the renderer draws
# distance fields, which ignore it).
find_program(POOL_PYFTSUBSET pyftsubset REQUIRED)
set(font_dir ${CMAKE_CURRENT_BINARY_DIR}/web-fonts)
set(font_ranges "U+0020-007E,U+00A0-024F,U+0370-03FF,U+0400-04FF,U+2000-206F,U+20AC,U+2190-2193,U+2605,U+FFFD")
set(font_outputs)
foreach(face DejaVuSans DejaVuSans-Bold)
  set(out ${font_dir}/${face}.ttf)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${font_dir}
    COMMAND ${POOL_PYFTSUBSET} /usr/share/fonts/truetype/dejavu/${face}.ttf --unicodes=${font_ranges}
            --layout-features=kern --no-hinting --desubroutinize --name-IDs=* --output-file=${out}
    DEPENDS /usr/share/fonts/truetype/dejavu/${face}.ttf
    COMMENT "Cutting ${face} down to the game's scripts")
  list(APPEND font_outputs ${out})
endforeach()
add_custom_target(pool_web_fonts DEPENDS ${font_outputs})
add_dependencies(pool pool_web_fonts)

# Options with '$' or repeated flags go through a response file: CMake mangles
# the first and drops repeats of the second.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/web-link.rsp
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n"
  "-sEXPORTED_RUNTIME_METHODS=[\"ccall\",\"UTF8ToString\"]\n"
  "-sEXPORTED_FUNCTIONS=[\"_main\",\"_malloc\",\"_free\"]\n")
set(common_link -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    @${CMAKE_CURRENT_BINARY_DIR}/web-link.rsp)
target_link_options(pool PRIVATE ${common_link} -sENVIRONMENT=web -sMINIFY_HTML=0
  --shell-file ${web_dir}/shell.html
  "SHELL:--preload-file ${font_dir}@/fonts")
set_target_properties(pool PROPERTIES SUFFIX ".html" LINK_DEPENDS "${web_dir}/shell.html")

# The same game for node: real files (scripts, profiles) and an exit code.
add_executable(pool-node ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
target_link_libraries(pool-node PRIVATE pool_scenes pool_game_app)
target_link_options(pool-node PRIVATE ${common_link} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
set_target_properties(pool-node PROPERTIES SUFFIX ".js")
