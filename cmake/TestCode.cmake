# The debug preset optimises the libraries at -O1 (under the sanitizers the tests then run about as
# fast as unoptimised code without them) but not the test programs' own files: their many test
# bodies cost the compiler far more to optimise than the tests would gain from it.
option(TONARCH_UNOPTIMISED_TESTS
       "Compile the test and fuzz replay programs' own files without optimisation" OFF)

function(tonarch_test_code target)
  if(TONARCH_UNOPTIMISED_TESTS)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()
