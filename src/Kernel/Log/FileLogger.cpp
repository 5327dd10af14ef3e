#include "Kernel/Log/FileLogger.h"

namespace Tavik
{
    FileLogger::FileLogger( const OutputStreamInterfacePtr & _stream )
        : m_stream( _stream )
    {
    }

    FileLogger::~FileLogger()
    {
    }

    void FileLogger::log( EMessageLevel _level, std::uint32_t _flag, const char * _text, std::uint32_t _size )
    {
        (void)_level;
        (void)_flag;

        // A log that cannot be written has nowhere to say so.
        m_stream->write( _text, _size );
    }

    void FileLogger::flush()
    {
        m_stream->flush();
    }
}
