/*
 * A file group whose files live in one process-wide map shared by every instance. Each key is the
 * group's path followed by the file name, so groups mounted on different paths see separate files,
 * and tests fill the map directly. Reading goes through pooled MemoryInput streams that
 * openInputFile aims at the map's bytes. Output and mapped files are refused, and the directory
 * calls return fixed answers.
 */
#include "Support/Codecs/MemoryFileGroup.h"

#include <algorithm>

namespace DovalineTest
{
    // Counts finalize calls across all instances; nothing here resets it.
    std::uint32_t MemoryFileGroup::finalizeCount = 0;

    std::map<std::string, std::string> & MemoryFileGroup::files()
    {
        static std::map<std::string, std::string> files;

        return files;
    }

    bool MemoryFileGroup::initialize( Tavik::ServiceProviderInterface * _serviceProvider, const tessel::const_string & _path )
    {
        m_serviceProvider = _serviceProvider;
        m_path = _path;

        // Initialisation fails exactly when the path is "fail/", so tests can exercise a mount
        // that refuses.
        return std::string( _path.c_str() ) != "fail/";
    }

    void MemoryFileGroup::finalize()
    {
        ++finalizeCount;
    }

    const tessel::const_string & MemoryFileGroup::getPath() const
    {
        return m_path;
    }

    std::string MemoryFileGroup::key_( const tessel::const_string & _fileName ) const
    {
        // For example, path "pak/" and file "a.txt" give the key "pak/a.txt".
        return std::string( m_path.c_str() ) + _fileName.c_str();
    }

    bool MemoryFileGroup::existFile( const tessel::const_string & _fileName )
    {
        return files().count( this->key_( _fileName ) ) != 0;
    }

    bool MemoryFileGroup::removeFile( const tessel::const_string & _fileName )
    {
        return files().erase( this->key_( _fileName ) ) != 0;
    }

    bool MemoryFileGroup::moveFile( const tessel::const_string & _oldPath, const tessel::const_string & _newPath )
    {
        std::map<std::string, std::string>::iterator it_found = files().find( this->key_( _oldPath ) );

        if( it_found == files().end() )
        {
            return false;
        }

        // The bytes are copied before the erase, which destroys the entry it_found points to. A
        // file already stored under the new key is overwritten.
        std::string data = it_found->second;
        files().erase( it_found );
        files()[this->key_( _newPath )] = data;

        return true;
    }

    Tavik::InputStreamInterfacePtr MemoryFileGroup::createInputFile( const tessel::const_string & _fileName, bool _streaming )
    {
        (void)_fileName;
        (void)_streaming;

        // The stream comes from the group's own pool, and the file name is not resolved until
        // openInputFile.
        Tavik::MemoryInput * memory = m_inputs.createObject();
        memory->setServiceProvider( m_serviceProvider );

        return Tavik::InputStreamInterfacePtr( memory );
    }

    bool MemoryFileGroup::openInputFile( const tessel::const_string & _fileName, const Tavik::InputStreamInterfacePtr & _stream, std::uint32_t _offset, std::uint32_t _size, bool _streaming )
    {
        (void)_streaming;

        auto found = files().find( this->key_( _fileName ) );
        Tavik::MemoryInput * memory = dynamic_cast<Tavik::MemoryInput *>(_stream.get());

        if( found == files().end() || memory == nullptr )
        {
            return false;
        }

        const std::string & data = found->second;
        // A size of 0 means the rest of the file from _offset; for a 10-byte file at offset 4 that
        // is 6 bytes.
        const std::uint64_t size = _size == 0 ? data.size() - std::min<std::size_t>( _offset, data.size() ) : _size;

        // A range running past the end of the stored bytes is refused.
        if( _offset + size > data.size() )
        {
            return false;
        }

        memory->setMemory( data.data() + _offset, static_cast<std::uint32_t>(size) );

        return true;
    }

    Tavik::OutputStreamInterfacePtr MemoryFileGroup::createOutputFile()
    {
        return nullptr;
    }

    bool MemoryFileGroup::openOutputFile( const tessel::const_string & _fileName, const Tavik::OutputStreamInterfacePtr & _stream )
    {
        (void)_fileName;
        (void)_stream;

        return false;
    }

    Tavik::FileMappedInterfacePtr MemoryFileGroup::createMappedFile()
    {
        return nullptr;
    }

    bool MemoryFileGroup::openMappedFile( const tessel::const_string & _fileName, const Tavik::FileMappedInterfacePtr & _stream )
    {
        (void)_fileName;
        (void)_stream;

        return false;
    }

    bool MemoryFileGroup::existDirectory( const tessel::const_string & _folderName )
    {
        // Only "folder/" exists as a directory. createDirectory and removeDirectory report success
        // without changing anything.
        return std::string( _folderName.c_str() ) == "folder/";
    }

    bool MemoryFileGroup::createDirectory( const tessel::const_string & _folderName )
    {
        (void)_folderName;

        return true;
    }

    bool MemoryFileGroup::removeDirectory( const tessel::const_string & _folderName )
    {
        (void)_folderName;

        return true;
    }
}
