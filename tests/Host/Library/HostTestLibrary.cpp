// Exports one function for the library tests to find.
extern "C" __attribute__((visibility( "default" ))) int hostTestAnswer()
{
    return 42;
}
