# `cmake --install` into a temporary prefix, then the installed programs run
# from another folder.
if(TARGET vennacot AND TARGET zemlo AND TARGET zemlo_win)
  add_test(NAME install/prefix
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/run_install_test.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR})
  set_tests_properties(install/prefix PROPERTIES TIMEOUT 600 LABELS once)
endif()

# `cpack -G DEB` from the same install rules: the package's contents, its
# dependencies, and the programs installed from it by dpkg.
find_program(DPKG_DEB dpkg-deb)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TARGET vennacot AND TARGET zemlo AND TARGET zemlo_win AND DPKG_DEB AND DPKG_SHLIBDEPS)
  add_test(NAME install/debian_package
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/run_package_test.sh ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR})
  set_tests_properties(install/debian_package PROPERTIES TIMEOUT 600 LABELS once)
endif()
