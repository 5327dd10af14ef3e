#pragma once

#include "Interface/Codec/ConverterServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceBase.h"

#include <utility>
#include <vector>

namespace Tavik
{
    class ConverterEngine
        : public ServiceBase<ConverterServiceInterface>
    {
    public:
        ConverterEngine();
        ~ConverterEngine() override;

    public:
        void registerConverter( const tessel::const_string & _name, ConverterFactoryInterface * _factory ) override;
        void unregisterConverter( const tessel::const_string & _name ) override;

    public:
        ConverterInterfacePtr createConverter( const tessel::const_string & _name ) override;

    public:
        bool convert( const tessel::const_string & _converter, const tessel::const_string & _pakName, const tessel::const_string & _inPath, tessel::const_string & _outPath ) override;

    protected:
        typedef std::pair<tessel::const_string, ConverterFactoryInterface *> TConverterFactory;
        typedef std::vector<TConverterFactory> TVectorConverterFactories;

        // The first pair whose name is not below _name.
        TVectorConverterFactories::iterator lowerBound_( const tessel::const_string & _name );

        // Whether an existing output is no older than its input and of a version the converter
        // accepts; false when the output must be made again. _failed tells a refusal apart.
        bool isOutputCurrent_( const ConverterInterfacePtr & _converter, const ConverterOptions & _options, const tessel::const_string & _converterName, bool & _failed );

    protected:
        TVectorConverterFactories m_converters;
    };
}
