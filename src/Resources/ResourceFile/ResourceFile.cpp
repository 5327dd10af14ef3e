/*
 * Implements the plain-file reference: the loader keeps the metadata's Path, and the check passes
 * only when a file service exists and reports that path present in the resource's category.
 */
#include "Resources/ResourceFile/ResourceFile.h"

#include "Resources/Vellum/Meta_DataBlock.h"

#include "Interface/File/FileServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    ResourceFile::ResourceFile()
    {
    }

    ResourceFile::~ResourceFile()
    {
    }

    void ResourceFile::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    bool ResourceFile::_isValid()
    {
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        // Without a file service existFile is never reached and the result is false.
        return fileService != nullptr && fileService->existFile( m_category, m_filePath, nullptr ) == true;
    }

    bool ResourceFile::_loader( const Ledgrin::Metadata * _metadata )
    {
        const auto * metadata = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceFile *>(_metadata);

        m_filePath = metadata->get_Path();

        return true;
    }
}
