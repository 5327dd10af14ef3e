#pragma once

#include "Script/ScriptModuleLoader/ScriptModuleLoader.h"

#include "Interface/File/InputStreamInterface.h"

namespace Tavik
{
    // Loads a compiled module (".pyz"): u32 uncompressed size, u32 compressed size, then a zlib
    // stream holding the interpreter's magic, 4 bytes not read and one marshalled code object.
    class ScriptModuleLoaderCode
        : public ScriptModuleLoader
    {
    public:
        // Sizes a module file may claim: larger ones are refused before anything is allocated.
        static constexpr std::uint32_t MAX_UNCOMPRESSED_SIZE = 64u * 1024u * 1024u;
        // zlib inflates at most about 1032 bytes out of one.
        static constexpr std::uint32_t MAX_INFLATE_RATIO = 1032;

    public:
        ScriptModuleLoaderCode();
        ~ScriptModuleLoaderCode() override;

    public:
        PyObject * load_module( PyObject * _fullname ) override;
        bool exec_module( PyObject * _module ) override;

    public:
        // The code object of a module file read from _stream (a new reference), or null after
        // one logged line naming _fullname.
        static PyObject * unmarshal_code_( ServiceProviderInterface * _serviceProvider, const ArchivatorInterfacePtr & _archivator, const char * _fullname, const InputStreamInterfacePtr & _stream );

    protected:
        // The code object of the loader's file, or null with ImportError set.
        PyObject * loadCode_();
    };
}
