/*
 * Implements a cursor known by path alone: the loader stores the metadata's Path, and getBuffer
 * reports no bytes, so users go by getPath only.
 */
#include "Resources/ResourceCursorSystem/ResourceCursorSystem.h"

#include "Resources/Vellum/Meta_DataBlock.h"

namespace Tavik
{
    ResourceCursorSystem::ResourceCursorSystem()
    {
    }

    ResourceCursorSystem::~ResourceCursorSystem()
    {
    }

    const tessel::const_string & ResourceCursorSystem::getPath() const
    {
        return m_filePath;
    }

    const void * ResourceCursorSystem::getBuffer( std::uint32_t & _size ) const
    {
        // Always 0 and null, whatever was loaded, since no step of this class reads the file.
        _size = 0;

        return nullptr;
    }

    void ResourceCursorSystem::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    bool ResourceCursorSystem::_loader( const Ledgrin::Metadata * _metadata )
    {
        const auto * metadata = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceCursorSystem *>(_metadata);

        m_filePath = metadata->get_Path();

        return true;
    }
}
