# qelp_include_root(<target> <scope> <folder>...): puts on the target's include path a
# folder of the build tree that holds only the named folders of the source tree, so that
# "app/InstallLog.h" is found there and nothing else of the tree is.
function(qelp_include_root target scope)
    set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
    file(MAKE_DIRECTORY ${root})
    foreach(folder IN LISTS ARGN)
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endforeach()
    target_include_directories(${target} ${scope} ${root})
endfunction()
