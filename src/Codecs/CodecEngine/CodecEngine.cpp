/*
 * Registers decoder and encoder factories under codec type names, makes codecs from them on
 * request, and maps file extensions to codec types. Extensions live in m_codecExts sorted by
 * s_lessCodecExt, and each entry points by index into m_extTypes. registerCodecExt inserts in
 * order and refuses a repeated extension. findCodecType takes the text after a path's last dot and
 * scans for an exact match. initialize and finalize do nothing.
 */
#include "Codecs/CodecEngine/CodecEngine.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"

#include <algorithm>
#include <cstring>

SERVICE_FACTORY( CodecService, Tavik::CodecServiceInterface, Tavik::CodecEngine )

namespace Tavik
{
    CodecEngine::CodecEngine()
    {
    }

    CodecEngine::~CodecEngine()
    {
    }

    bool CodecEngine::initialize()
    {
        return true;
    }

    void CodecEngine::finalize()
    {
    }

    void CodecEngine::registerDecoder( const tessel::const_string & _type, const DecoderFactoryInterfacePtr & _factory )
    {
        m_decoders.insert( _type, _factory );
    }

    void CodecEngine::unregisterDecoder( const tessel::const_string & _type )
    {
        m_decoders.erase( _type );
    }

    void CodecEngine::registerEncoder( const tessel::const_string & _type, const EncoderFactoryInterfacePtr & _factory )
    {
        m_encoders.insert( _type, _factory );
    }

    void CodecEngine::unregisterEncoder( const tessel::const_string & _type )
    {
        m_encoders.erase( _type );
    }

    DecoderInterfacePtr CodecEngine::createDecoder( const tessel::const_string & _type )
    {
        // find gives a pointer to the stored factory, or null for an unknown type.
        const DecoderFactoryInterfacePtr * factory = m_decoders.find( _type );

        if( factory == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("CodecEngine::createDecoder not found codec %s"
                , _type.c_str()
                );

            return nullptr;
        }

        // The new decoder is initialized before it is returned; one that fails initialize is not
        // handed out.
        DecoderInterfacePtr decoder = (*factory)->createDecoder();

        if( decoder->initialize() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("CodecEngine::createDecoder invalid initialize codec %s"
                , _type.c_str()
                );

            return nullptr;
        }

        return decoder;
    }

    EncoderInterfacePtr CodecEngine::createEncoder( const tessel::const_string & _type )
    {
        const EncoderFactoryInterfacePtr * factory = m_encoders.find( _type );

        if( factory == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("CodecEngine::createEncoder not found codec %s"
                , _type.c_str()
                );

            return nullptr;
        }

        // The encoder is returned as the factory makes it, with no initialize call here.
        return (*factory)->createEncoder();
    }

    namespace
    {
        // Orders by the bytes of the common prefix, then by length: 'jp' sorts before 'jpg', and
        // 'jpg' before 'png' because 'j' is below 'p'.
        bool s_lessCodecExt( const String & _left, const char * _right, std::size_t _rightSize )
        {
            const std::size_t size = std::min( _left.size(), _rightSize );

            const int cmp = std::memcmp( _left.data(), _right, size );

            if( cmp != 0 )
            {
                return cmp < 0;
            }

            return _left.size() < _rightSize;
        }
    }

    bool CodecEngine::registerCodecExt( const String & _ext, const tessel::const_string & _type )
    {
        // Finds the first extension not below _ext, which is both the place to insert and the only
        // place a duplicate could be.
        TVectorCodecExts::iterator it = std::lower_bound( m_codecExts.begin(), m_codecExts.end(), _ext, []( const CodecExtDesc & _desc, const String & _key )
        {
            return s_lessCodecExt( _desc.ext, _key.data(), _key.size() );
        } );

        // A repeated extension is refused and logged with the type it already maps to; the first
        // mapping stays.
        if( it != m_codecExts.end() && it->ext == _ext )
        {
            LOGGER_ERROR( m_serviceProvider )("CodecEngine::registerCodecExt '%s' '%s' alredy registry in '%s'"
                , _ext.c_str()
                , _type.c_str()
                , m_extTypes[it->index].c_str()
                );

            return false;
        }

        // Types are appended and referenced by index, so an entry's index stays right while later
        // inserts shift m_codecExts.
        const std::uint32_t index = static_cast<std::uint32_t>(m_extTypes.size());
        m_extTypes.push_back( _type );

        m_codecExts.insert( it, CodecExtDesc{_ext, index} );

        return true;
    }

    const tessel::const_string & CodecEngine::findCodecType( const tessel::const_string & _path ) const
    {
        const char * path = _path.c_str();
        // The last dot marks the extension; a path with no dot has no type.
        const char * dot = std::strrchr( path, '.' );

        if( dot == nullptr )
        {
            return tessel::const_string::none();
        }

        const char * ext = dot + 1;
        // For 'sprite.png' the dot is at 6 and ext starts at 7, so extSize is 10 - 7 = 3.
        const std::size_t extSize = _path.size() - static_cast<std::size_t>(ext - path);

        for( const CodecExtDesc & desc : m_codecExts )
        {
            // A linear scan on exact length and bytes, so the match is case-sensitive: 'PNG' does
            // not find 'png', and no match gives none.
            if( desc.ext.size() == extSize && std::memcmp( desc.ext.data(), ext, extSize ) == 0 )
            {
                return m_extTypes[desc.index];
            }
        }

        return tessel::const_string::none();
    }
}
