/*
 * Keeps converter factories in a vector sorted by name and drives single conversions. A converter
 * is made and initialized by name, and an output name is built from the input path and the
 * converter's extension. The converter runs only when no current output is already there.
 * registerConverter keeps the order that lowerBound_'s binary search needs. convert calls
 * createConverter and, for an existing output, isOutputCurrent_, which compares file times and
 * asks the converter about the output's version.
 */
#include "Codecs/ConverterEngine/ConverterEngine.h"

#include "Interface/File/FileServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <algorithm>
#include <cstdint>
#include <string>

SERVICE_FACTORY( ConverterService, Tavik::ConverterServiceInterface, Tavik::ConverterEngine )

namespace Tavik
{
    namespace
    {
        // Converted names are kept within the platform's path limit.
        const std::size_t s_maxPath = 260;
    }

    ConverterEngine::ConverterEngine()
    {
    }

    ConverterEngine::~ConverterEngine()
    {
    }

    // The binary search is right only while m_converters stays sorted by name, which
    // registerConverter keeps by inserting at this position.
    ConverterEngine::TVectorConverterFactories::iterator ConverterEngine::lowerBound_( const tessel::const_string & _name )
    {
        return std::lower_bound( m_converters.begin(), m_converters.end(), _name, []( const TConverterFactory & _pair, const tessel::const_string & _key ) {
            return _pair.first < _key;
        } );
    }

    void ConverterEngine::registerConverter( const tessel::const_string & _name, ConverterFactoryInterface * _factory )
    {
        LOGGER_INFO( m_serviceProvider )("ConverterEngine::registerConverter add converter %s"
            , _name.c_str()
            );

        TVectorConverterFactories::iterator it = this->lowerBound_( _name );

        // The name at the bound is not greater, which after lower_bound means equal: a second
        // registration of a name is ignored and the first factory kept, though the add is still
        // logged.
        if( it != m_converters.end() && (_name < it->first) == false )
        {
            return;
        }

        m_converters.insert( it, TConverterFactory( _name, _factory ) );
    }

    void ConverterEngine::unregisterConverter( const tessel::const_string & _name )
    {
        LOGGER_INFO( m_serviceProvider )("ConverterEngine::unregisterConverter remove converter %s"
            , _name.c_str()
            );

        TVectorConverterFactories::iterator it = this->lowerBound_( _name );

        // An unknown name leaves the vector unchanged.
        if( it != m_converters.end() && (_name < it->first) == false )
        {
            m_converters.erase( it );
        }
    }

    ConverterInterfacePtr ConverterEngine::createConverter( const tessel::const_string & _name )
    {
        LOGGER_INFO( m_serviceProvider )("ConverterEngine::createConverter %s"
            , _name.c_str()
            );

        TVectorConverterFactories::iterator it = this->lowerBound_( _name );

        // Not found: the bound is the end, or its name sorts after _name.
        if( it == m_converters.end() || _name < it->first )
        {
            LOGGER_INFO( m_serviceProvider )("ConverterEngine::createConverter not found converter %s"
                , _name.c_str()
                );

            return nullptr;
        }

        // Each call makes a new converter from the factory.
        ConverterInterfacePtr converter = it->second->createConverter();

        if( converter == nullptr )
        {
            LOGGER_INFO( m_serviceProvider )("ConverterEngine::createConverter invalid create converter %s"
                , _name.c_str()
                );

            return nullptr;
        }

        // A converter that fails initialize is dropped here, so callers get only initialized
        // converters or null.
        if( converter->initialize() == false )
        {
            LOGGER_INFO( m_serviceProvider )("ConverterEngine::createConverter invalid initialize converter %s"
                , _name.c_str()
                );

            return nullptr;
        }

        return converter;
    }

    // Returns true with _outPath set to the output name, either after running the converter or
    // when an existing output is still current; every failure logs, returns false and leaves
    // _outPath untouched.
    bool ConverterEngine::convert( const tessel::const_string & _converter, const tessel::const_string & _pakName, const tessel::const_string & _inPath, tessel::const_string & _outPath )
    {
        ConverterInterfacePtr converter = this->createConverter( _converter );

        if( converter == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ConverterEngine::convert: can't create converter '%s'"
                , _converter.c_str()
                );

            return false;
        }

        ConverterOptions options;
        options.pakName = _pakName;
        options.inputFileName = _inPath;

        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        // The pack must be a known file group before any name is built.
        if( fileService->hasFileGroup( _pakName, nullptr ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ConverterEngine::convert: can't get file system '%s' for converter '%s'"
                , _pakName.c_str()
                , _converter.c_str()
                );

            return false;
        }

        // A path at the platform's limit has no name to build from: refused, not cut.
        const std::string input( _inPath.c_str(), _inPath.size() );

        if( input.size() >= s_maxPath )
        {
            LOGGER_ERROR( m_serviceProvider )("ConverterEngine::convert input path too long '%s'"
                , input.c_str()
                );

            return false;
        }

        // The extension is that of the file name: a dot in a folder name is kept.
        std::string output = input;
        // With 'a/pic.png' the dot follows the slash and the name becomes 'a/pic'; with 'a.b/pic'
        // the dot comes before the slash and the name stays whole.
        const std::string::size_type dot = output.find_last_of( '.' );
        const std::string::size_type slash = output.find_last_of( "/\\" );

        if( dot != std::string::npos && (slash == std::string::npos || dot > slash) )
        {
            output.resize( dot );
        }

        // The stripped dot is not added back, so the converter's extension carries its own
        // separator if one is wanted.
        const std::string & ext = converter->getConvertExt();

        if( output.size() + ext.size() < s_maxPath )
        {
            output += ext;
        }

        // The built name becomes a const string through the stringize helper before it goes into
        // the options.
        options.outputFileName = Helper::stringizeString( m_serviceProvider, output.c_str(), output.size() );

        converter->setOptions( &options );

        // The names are checked only after setOptions, in the same options struct the converter
        // was given.
        if( options.inputFileName.size() == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("ConverterEngine::convert input file is empty"
                );

            return false;
        }

        if( options.outputFileName.size() == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("ConverterEngine::convert output file is empty"
                );

            return false;
        }

        // A missing input fails the call even when an output of that name is already there.
        if( fileService->existFile( _pakName, options.inputFileName, nullptr ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ConverterEngine::convert: input file '%s' not found"
                , options.inputFileName.c_str()
                );

            return false;
        }

        // An existing output is reused when current; if it is stale, or its times or version do
        // not hold up, the code falls through and converts again.
        if( fileService->existFile( _pakName, options.outputFileName, nullptr ) == true )
        {
            bool failed = false;

            if( this->isOutputCurrent_( converter, options, _converter, failed ) == true )
            {
                _outPath = options.outputFileName;

                return true;
            }

            // Failing to open either file stops the call instead of leading to a rebuild.
            if( failed == true )
            {
                return false;
            }
        }

        LOGGER_MESSAGE( m_serviceProvider )("ConverterEngine::convert '%s'\nfrom: %s\nto: %s\n"
            , _converter.c_str()
            , options.inputFileName.c_str()
            , options.outputFileName.c_str()
            );

        // The converter runs with the options set above; on failure _outPath keeps its old value.
        if( converter->convert() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ConverterEngine::convert can't convert '%s'\nfrom: %s\nto: %s\n"
                , _converter.c_str()
                , options.inputFileName.c_str()
                , options.outputFileName.c_str()
                );

            return false;
        }

        _outPath = options.outputFileName;

        return true;
    }

    bool ConverterEngine::isOutputCurrent_( const ConverterInterfacePtr & _converter, const ConverterOptions & _options, const tessel::const_string & _converterName, bool & _failed )
    {
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        InputStreamInterfacePtr inputStream = fileService->openInputFile( _options.pakName, _options.inputFileName, false );

        if( inputStream == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ConverterEngine::convert '%s' can't open input file '%s' (time)"
                , _converterName.c_str()
                , _options.inputFileName.c_str()
                );

            // Only open failures set _failed; every other false return asks for a rebuild.
            _failed = true;

            return false;
        }

        InputStreamInterfacePtr outputStream = fileService->openInputFile( _options.pakName, _options.outputFileName, false );

        if( outputStream == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ConverterEngine::convert '%s' can't open output file '%s' (time)"
                , _converterName.c_str()
                , _options.outputFileName.c_str()
                );

            _failed = true;

            return false;
        }

        // Without both times nothing says the output is current: it is made again.
        std::uint64_t inputTime = 0;
        std::uint64_t outputTime = 0;

        if( inputStream->time( inputTime ) == false || outputStream->time( outputTime ) == false )
        {
            return false;
        }

        // Equal times count as current: input 100 and output 100 keep the output, while input 101
        // against output 100 rebuilds it.
        if( inputTime > outputTime )
        {
            return false;
        }

        // The opened output stream is handed to the converter, which decides whether the version
        // it holds is still accepted.
        if( _converter->validateVersion( outputStream ) == false )
        {
            LOGGER_MESSAGE( m_serviceProvider )("ConverterEngine::convert invalid version '%s'"
                , _options.outputFileName.c_str()
                );

            return false;
        }

        return true;
    }
}
