#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/Codec/ConverterFactoryInterface.h"
#include "Interface/Codec/ConverterInterface.h"

#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    // Converter factories by name, and the rule that converts a source file only when its
    // output is missing, older than the source, or of a version the converter rejects.
    class ConverterServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "ConverterService" )

    public:
        // A name already present keeps its first factory.
        virtual void registerConverter( const tessel::const_string & _name, ConverterFactoryInterface * _factory ) = 0;
        virtual void unregisterConverter( const tessel::const_string & _name ) = 0;

    public:
        virtual ConverterInterfacePtr createConverter( const tessel::const_string & _name ) = 0;

    public:
        // _outPath is set only when the answer is true.
        virtual bool convert( const tessel::const_string & _converter, const tessel::const_string & _pakName, const tessel::const_string & _inPath, tessel::const_string & _outPath ) = 0;
    };
}

SERVICE_EXTERN( ConverterService, Tavik::ConverterServiceInterface )
