# Whether this build optimises: the build type's flags name an optimisation level above -O0.
string(TOUPPER "${CMAKE_BUILD_TYPE}" tonarch_build_type)
if("${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${tonarch_build_type}}" MATCHES "-O([1-3sgz]|fast)")
  set(TONARCH_OPTIMISED ON)
else()
  set(TONARCH_OPTIMISED OFF)
endif()

# Warnings are errors for our own targets only; system headers stay quiet.
function(tonarch_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wconversion -Wsign-conversion
    -Wnull-dereference -Wformat=2 -Werror
    # g++ 12 misreads the standard library's inlined code at -O2/-O3 (string buffers "maybe
    # uninitialized", memcpy ranges that "may overlap", stream buffers "potentially null"), and
    # more so with the sanitizers' checks inlined: known false positives of that release.
    # Unoptimised builds keep the warnings. clang knows neither the warnings nor the trouble.
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<BOOL:${TONARCH_OPTIMISED}>>:-Wno-maybe-uninitialized>
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<BOOL:${TONARCH_OPTIMISED}>>:-Wno-restrict>
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<BOOL:${TONARCH_OPTIMISED}>>:-Wno-stringop-overflow>
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<BOOL:${TONARCH_OPTIMISED}>>:-Wno-stringop-overread>
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<BOOL:${TONARCH_OPTIMISED}>>:-Wno-array-bounds>
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<BOOL:${TONARCH_OPTIMISED}>>:-Wno-null-dereference>)
endfunction()
