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

# ctest starts the tests it knows to be long first, so that the two cores end together, from the
# times it recorded in the build folder; a fresh build folder has none, and there a long test
# declared late could start last and run alone. `tonarch_test_cost(test seconds)` gives a long
# test its rough time for that first run (later runs go by the recorded times). Call it where the
# test is added.
function(tonarch_test_cost test seconds)
  set_tests_properties(${test} PROPERTIES COST ${seconds})
endfunction()
