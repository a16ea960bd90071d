// The source that compiles the test programs' shared precompiled header
// (tests/CMakeLists.txt): the header is all it needs.
