/*
 * Wraps one POSIX descriptor that the object closes when deleted.
 */
#include "Host/Files/HostFile.h"

#include <unistd.h>

HostFile::HostFile( int _descriptor )
    : m_descriptor( _descriptor )
{
}

HostFile::~HostFile()
{
    ::close( m_descriptor );
}
