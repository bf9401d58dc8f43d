# The speech engines are opened at run time; only the loader is linked.
target_link_libraries(tovo-core PUBLIC ${CMAKE_DL_LIBS})
