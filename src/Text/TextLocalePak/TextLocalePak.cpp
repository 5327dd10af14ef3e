#include "Text/TextLocalePak/TextLocalePak.h"

#include "Interface/FileServiceInterface.h"
#include "Interface/InputStreamInterface.h"

#include "Foundation/Log/Logger.h"
#include "Foundation/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    TextLocalePak::TextLocalePak()
        : m_serviceProvider( nullptr )
    {
    }

    TextLocalePak::~TextLocalePak()
    {
    }

    bool TextLocalePak::initialize( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _locale, const tessel::const_string & _pak, const tessel::const_string & _path )
    {
        m_serviceProvider = _serviceProvider;
        m_locale = _locale;

        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        InputStreamInterfacePtr stream;
        if( fileService != nullptr )
        {
            stream = fileService->openInputFile( _pak, _path, false );
        }

        if( stream == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("TextManager::loadResource invalid open file %s:%s"
                , _pak.c_str()
                , _path.c_str()
                );

            return false;
        }

        std::uint32_t size = stream->size();

        m_buffer.resize( std::size_t( size ) + 1 );
        m_buffer[size] = '\0';

        std::uint32_t read = stream->read( m_buffer.data(), size );

        // Texts would point into a buffer whose tail is missing.
        if( read != size )
        {
            LOGGER_ERROR( m_serviceProvider )("TextManager::loadResource invalid read file %s:%s (%u of %u bytes)"
                , _pak.c_str()
                , _path.c_str()
                , read
                , size
                );

            m_buffer.clear();

            return false;
        }

        return true;
    }

    char * TextLocalePak::getMemory()
    {
        return m_buffer.data();
    }

    std::size_t TextLocalePak::getSize() const
    {
        return m_buffer.empty() == true ? 0 : m_buffer.size() - 1;
    }
}
