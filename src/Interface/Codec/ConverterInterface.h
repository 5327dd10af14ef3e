#pragma once

#include "Interface/File/InputStreamInterface.h"

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include <string>

namespace Tavik
{
    // What the converter service tells a converter: both files live in the file group pakName.
    struct ConverterOptions
    {
        tessel::const_string pakName;
        tessel::const_string inputFileName;
        tessel::const_string outputFileName;
        std::string params;
    };

    // One conversion of a source file into the format the engine plays; made by a plug-in's
    // factory, initialised once, given its options before any other use.
    class ConverterInterface
        : public FactorablePtr
    {
    public:
        virtual bool initialize() = 0;

    public:
        virtual void setOptions( ConverterOptions * _options ) = 0;

    public:
        // The extension of converted files, with its dot.
        virtual const std::string & getConvertExt() const = 0;

    public:
        // Whether an existing output, read from _stream, may be reused.
        virtual bool validateVersion( const InputStreamInterfacePtr & _stream ) const = 0;

    public:
        virtual bool convert() = 0;
    };

    typedef tessel::intrusive_ptr<ConverterInterface> ConverterInterfacePtr;
}
