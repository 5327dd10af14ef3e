#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Compiled script modules (".pyz") for the engine's paks: u32 uncompressed size, u32 compressed
// size (both little-endian), then a zlib stream of the interpreter's magic number, 4 zero bytes
// and the marshalled code object. The embedded interpreter must be running: modules compiled by
// it carry the magic of the interpreter the engine embeds.
namespace PyzCompiler
{
    // Optimisation level the engine's interpreter runs with: asserts and docstrings are left out.
    constexpr int OPTIMIZE = 2;

    // The .pyz bytes of one source text; _filename is what tracebacks will name. False with the
    // compiler's message ("file:line: error") in _error.
    bool compileSource( const std::string & _source, const std::string & _filename, std::string & _pyz, std::string & _error );

    // The .pyz bytes of any payload: for tests that need damaged modules.
    std::string makeFile( const std::string & _payload );

    // The payload of a module (magic, 4 zero bytes, the marshalled object _object holds, which
    // may be any marshallable value); false with a message when it cannot be marshalled.
    bool makePayload( const std::string & _expression, std::string & _payload, std::string & _error );

    // Whether a .pyz file loads as the engine loads it: sane sizes, a zlib stream that inflates
    // to them, the interpreter's magic and a code object. False with the reason in _error.
    bool checkFile( const std::string & _pyz, std::string & _error );

    // Compiles every .py file under _source into _output with the same relative path and the
    // extension .pyz (a package's __init__.py gives __init__.pyz), then checks each file
    // written. _written lists the relative paths of the files written; _errors one line per
    // problem. True when there was none.
    bool compileFolder( const std::string & _source, const std::string & _output, std::vector<std::string> & _written, std::vector<std::string> & _errors );
}
