/*
 * Helpers shared by the text readers: readTextFile opens a file of a pak through the file service
 * and reads all of it into memory that the caller's TextFileMemory supplies, ending it with a NUL,
 * and scanTextFile then hands that text to the XML scanner and its listener. The two log helpers
 * print an element's flaws in one shared form. Every failure is logged with the caller's _owner,
 * pak and path before false is returned, so callers only pass the result on.
 */
#include "Text/TextFile/TextFile.h"

#include "Text/TextXmlScanner/TextXmlScanner.h"

#include "Interface/File/FileServiceInterface.h"
#include "Interface/File/InputStreamInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    namespace Helper
    {
        bool readTextFile( ServiceProviderInterface * _serviceProvider, const char * _owner, const tessel::const_string & _pak, const tessel::const_string & _path, TextFileMemory * _memory, std::uint32_t * _size )
        {
            FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( _serviceProvider );

            InputStreamInterfacePtr stream;
            // A missing file service leaves the stream null, which takes the same log line and
            // false result as a file that cannot be opened.
            if( fileService != nullptr )
            {
                stream = fileService->openInputFile( _pak, _path, false );
            }

            if( stream == nullptr )
            {
                LOGGER_ERROR( _serviceProvider )("%s invalid open file %s:%s"
                    , _owner
                    , _pak.c_str()
                    , _path.c_str()
                    );

                return false;
            }

            std::uint32_t size = stream->size();

            // The NUL behind the text needs one byte more than any file can have.
            char * text = size != 0xFFFFFFFF ? _memory->allocate( size + 1 ) : nullptr;

            if( text == nullptr )
            {
                LOGGER_ERROR( _serviceProvider )("%s %s:%s invalid get memory for %u bytes"
                    , _owner
                    , _pak.c_str()
                    , _path.c_str()
                    , size
                    );

                return false;
            }

            // The file is read straight into the buffer. On a short read the memory stays with
            // _memory and its owner, and *_size is left untouched.
            std::uint32_t read = stream->read( text, size );

            // Whatever points into the text must not find its tail missing.
            if( read != size )
            {
                LOGGER_ERROR( _serviceProvider )("%s invalid read file %s:%s (%u of %u bytes)"
                    , _owner
                    , _pak.c_str()
                    , _path.c_str()
                    , read
                    , size
                    );

                return false;
            }

            // The NUL sits in the extra byte. A file of 10 bytes gets 11 bytes: text[0..9] are
            // read and text[10] is zero, so C string calls such as strlen stop at the file's end.
            text[size] = '\0';
            *_size = size;

            return true;
        }

        bool scanTextFile( ServiceProviderInterface * _serviceProvider, const char * _owner, const tessel::const_string & _pak, const tessel::const_string & _path, char * _text, std::uint32_t _size, TextXmlListener * _listener )
        {
            // A byte order mark in front lies before the first tag, where the scan passes over
            // every byte; the whole text is scanned, so that the offsets it gives are the file's.
            const char * stop = nullptr;
            // stop receives where the scan ended; it is read only below, when the scan did not
            // finish.
            ETextXmlScan scan = scanTextXml( _text, _size, _listener, &stop );

            if( scan != TXS_DONE )
            {
                // The offset logged is stop minus the start of the text, counted from the file's
                // first byte: a scan that ends 37 bytes in reports byte 37.
                LOGGER_ERROR( _serviceProvider )("%s %s:%s invalid %s at byte %u"
                    , _owner
                    , _pak.c_str()
                    , _path.c_str()
                    , textXmlScanName( scan )
                    , static_cast<std::uint32_t>(stop - _text)
                    );

                return false;
            }

            return true;
        }

        void logMalformedElement( ServiceProviderInterface * _serviceProvider, const char * _owner, const tessel::const_string & _pak, const tessel::const_string & _path, const char * _name, const TextXmlFlaws & _flaws )
        {
            // This is an error line for elements the caller drops; the offset given is the flaw's
            // malformedAt.
            LOGGER_ERROR( _serviceProvider )("%s %s:%s malformed element %s at byte %u: not taken"
                , _owner
                , _pak.c_str()
                , _path.c_str()
                , _name
                , static_cast<std::uint32_t>(_flaws.malformedAt)
                );
        }

        void logUnusualElement( ServiceProviderInterface * _serviceProvider, const char * _owner, const tessel::const_string & _pak, const tessel::const_string & _path, const char * _name, const TextXmlFlaws & _flaws )
        {
            // This is only a warning, since the element is still used; the offset given is
            // unusualAt.
            LOGGER_WARNING( _serviceProvider )("%s %s:%s element %s at byte %u is not written as name=\"value\" pairs: taken as read"
                , _owner
                , _pak.c_str()
                , _path.c_str()
                , _name
                , static_cast<std::uint32_t>(_flaws.unusualAt)
                );
        }
    }
}
