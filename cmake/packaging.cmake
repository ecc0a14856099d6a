# Installing and packaging (included by the top CMakeLists.txt): the program, its manual page,
# its documents and examples, and the web edition's page when scripts/package names it. On Linux
# in the usual places, as a Debian package (CPack); for Windows a zip with the program beside its
# README, license and examples, their lines ending in CR LF as Windows editors expect.
include(GNUInstallDirs)
# The web edition's page (scripts/web makes it) travels with both packages when it is named,
# with the licenses of what it bundles.
set(GRAPH_DEMO_WEB_PAGE "" CACHE FILEPATH "The web edition's page, to install beside the program")
set(GRAPH_DEMO_WEB_NOTICES "" CACHE FILEPATH "The licenses of what the page bundles")
set(CPACK_PACKAGE_NAME graph-demo)
set(CPACK_PACKAGE_VENDOR "the graph-demo authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "two ways of holding a graph and two ways of walking one, for a course")
set(CPACK_PACKAGE_CHECKSUM SHA256)
if(EMSCRIPTEN)
  # The page is made and packaged by scripts/web.
elseif(WIN32)
  install(TARGETS graph-demo RUNTIME DESTINATION .)
  set(windows_texts ${CMAKE_CURRENT_BINARY_DIR}/windows-texts)
  configure_file(README.md ${windows_texts}/README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE ${windows_texts}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  file(GLOB examples CONFIGURE_DEPENDS examples/*.txt)
  foreach(example IN LISTS examples)
    get_filename_component(name ${example} NAME)
    configure_file(${example} ${windows_texts}/examples/${name} @ONLY NEWLINE_STYLE CRLF)
  endforeach()
  file(GLOB documents CONFIGURE_DEPENDS docs/*.md)
  foreach(document IN LISTS documents)
    get_filename_component(name ${document} NAME)
    configure_file(${document} ${windows_texts}/docs/${name} @ONLY NEWLINE_STYLE CRLF)
  endforeach()
  install(FILES ${windows_texts}/README.txt ${windows_texts}/LICENSE.txt DESTINATION .)
  install(DIRECTORY ${windows_texts}/examples ${windows_texts}/docs DESTINATION .)
  install(FILES docs/web-edition.png docs/web-steps.png DESTINATION docs)
  if(GRAPH_DEMO_WEB_PAGE)
    # Double-clicked, it opens in the browser.
    install(FILES ${GRAPH_DEMO_WEB_PAGE} DESTINATION . RENAME graph-demo.html)
    configure_file(${GRAPH_DEMO_WEB_NOTICES} ${windows_texts}/THIRD-PARTY-NOTICES.txt
      @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${windows_texts}/THIRD-PARTY-NOTICES.txt DESTINATION .)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME graph-demo-${PROJECT_VERSION}-windows-x86_64)
else()
  install(TARGETS graph-demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  configure_file(docs/graph-demo.1.in ${CMAKE_CURRENT_BINARY_DIR}/graph-demo.1 @ONLY)
  # Compressed as Debian ships manual pages; man reads them so everywhere.
  add_custom_command(OUTPUT graph-demo.1.gz
    COMMAND gzip -9 -n -f -k graph-demo.1
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/graph-demo.1
    COMMENT "Compressing the manual page")
  add_custom_target(manual-page ALL DEPENDS graph-demo.1.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/graph-demo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # Debian's documents: the license as a machine-readable copyright file, and the changelog in
  # Debian's format, both made from the project's own.
  set(maintainer "the graph-demo authors <graph-demo@example.org>")
  # The text of `file` as the continuation lines of a copyright field: each line indented by a
  # space, an empty line written as " .".
  function(copyright_field_text file out)
    file(READ ${file} text)
    string(REGEX REPLACE "\n+$" "" text "${text}")
    string(REGEX REPLACE "\n\n" "\n.\n" text "${text}")
    string(REGEX REPLACE "\n" "\n " text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
  endfunction()
  # The copyright and license fields of the page's stanza, from web/third-party.json: the
  # project's holders and each bundled part's, one a line; the licenses by their Debian names;
  # and a line that says which part is under which.
  function(third_party_stanza out)
    set(list_file ${PROJECT_SOURCE_DIR}/web/third-party.json)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
    file(READ ${list_file} parts)
    string(JSON count LENGTH "${parts}")
    math(EXPR last "${count} - 1")
    set(holders "2026 the graph-demo authors")
    set(licenses Expat)
    set(which "graph-demo (Expat)")
    foreach(i RANGE ${last})
      string(JSON name GET "${parts}" ${i} name)
      string(JSON license GET "${parts}" ${i} license)
      string(JSON copyright GET "${parts}" ${i} copyright)
      if(license STREQUAL "MIT")
        set(license Expat) # Debian's name for it
      endif()
      string(APPEND holders "\n ${copyright}")
      list(APPEND licenses ${license})
      string(APPEND which ", ${name} (${license})")
    endforeach()
    list(REMOVE_DUPLICATES licenses)
    list(JOIN licenses " and " licenses)
    set(${out} "Copyright: ${holders}
License: ${licenses}
 The page holds ${which}; their notices and licenses follow." PARENT_SCOPE)
  endfunction()
  copyright_field_text(LICENSE license_text)
  set(copyright_text
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: graph-demo

Files: *
Copyright: 2026 the graph-demo authors
License: Expat
 ${license_text}
")
  if(GRAPH_DEMO_WEB_PAGE)
    # What the page bundles, each under its own license: the holders from web/third-party.json
    # (which the page's 关于 is made from too), the texts as shown under 关于.
    third_party_stanza(third_party)
    copyright_field_text(${GRAPH_DEMO_WEB_NOTICES} notices)
    string(APPEND copyright_text "
Files: usr/share/graph-demo/graph-demo.html
${third_party}
 .
 ${notices}
")
  endif()
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/copyright "${copyright_text}")
  add_custom_command(OUTPUT changelog.gz
    COMMAND awk -v "maintainer=${maintainer}" -v package=graph-demo -v out=changelog
      -f ${PROJECT_SOURCE_DIR}/cmake/debian-changelog.awk ${PROJECT_SOURCE_DIR}/CHANGELOG.md
    COMMAND gzip -9 -n -f changelog
    DEPENDS CHANGELOG.md cmake/debian-changelog.awk
    COMMENT "Making the Debian changelog"
    VERBATIM)
  add_custom_target(debian-changelog ALL DEPENDS changelog.gz)
  install(FILES README.md CHANGELOG.md ${CMAKE_CURRENT_BINARY_DIR}/copyright
    ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(DIRECTORY examples DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # The guides, their pictures, and the recipes they show (docs/lms: a CodeRunner question,
  # Gradescope's scripts), installed as documents, not as programs.
  install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
    FILES_MATCHING PATTERN "*.md" PATTERN "*.png" PATTERN "*.xml" PATTERN "*.sh"
    PATTERN "run_autograder")
  if(GRAPH_DEMO_WEB_PAGE)
    install(FILES ${GRAPH_DEMO_WEB_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/graph-demo
      RENAME graph-demo.html)
  endif()
  install(FILES cmake/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    RENAME graph-demo)
  set(CPACK_GENERATOR DEB)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION education)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${maintainer}")
  # The long description; CPack puts the summary above it as the short one.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "An interactive console program for a data-structures course, in
Chinese. Key 1 reads an undirected weighted network into an adjacency
matrix and prints it; key 2 reads a directed graph into adjacency lists,
prints them, and walks it depth first with an explicit stack and breadth
first with a queue. With --trace it shows both walks step by step; with
--dot it draws every graph for Graphviz; with --practise it asks for the
two orders and grades them, on the student's graph or on an exercise that
--exercise draws from a seed.")
  # Computed from what the program links (the C library), never typed by hand.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
