// The test programs' precompiled headers (GoogleTest and GoogleMock) are made with this file,
// which has nothing else to compile.
