/*
 * Loads a 3D model resource's settings from its data-block record and prepares its file. An
 * optional converter may rewrite the file, and a codec is taken from the record or found from the
 * file's path. At compile it reads the model through a codec dataflow and takes the image resource
 * it is drawn with. _loader runs first, then _convert. _isValid is a separate check that reads the
 * file and keeps nothing. _compile fills m_model and m_imageResource together, and _release
 * empties both.
 */
#include "Resources/ResourceModel3D/ResourceModel3D.h"

#include "Resources/Vellum/Meta_DataBlock.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/Codec/ConverterServiceInterface.h"
#include "Interface/Data/DataServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"
#include "Interface/Resource/ResourceServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    ResourceModel3D::ResourceModel3D()
        : m_imageResource( nullptr )
    {
    }

    ResourceModel3D::~ResourceModel3D()
    {
    }

    void ResourceModel3D::setCodecType( const tessel::const_string & _codecType )
    {
        // Overrides the codec type. A later _loader keeps this value unless the record names its
        // own codec, and _convert then skips the search by path.
        m_codecType = _codecType;
    }

    void ResourceModel3D::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    bool ResourceModel3D::_loader( const Ledgrin::Metadata * _metadata )
    {
        // The cast relies on this resource being loaded only from ResourceModel3D records.
        const auto * metadata = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceModel3D *>(_metadata);

        m_filePath = metadata->get_Path();
        m_imageResourceName = metadata->get_Image();

        if( metadata->has_Codec() == true )
        {
            m_codecType = metadata->get_Codec();
        }

        if( metadata->has_Converter() == true )
        {
            m_converterType = metadata->get_Converter();
        }

        return true;
    }

    bool ResourceModel3D::_convert()
    {
        // Without a file there is nothing to convert or read, so the resource fails here.
        if( m_filePath.size() == 0 )
        {
            return false;
        }

        if( m_converterType.size() != 0 )
        {
            ConverterServiceInterface * converterService = Helper::getService<ConverterServiceInterface>( m_serviceProvider );

            // The converted file's path replaces the source's; the source is read from a copy.
            const tessel::const_string source = m_filePath;

            if( converterService == nullptr || converterService->convert( m_converterType, m_category, source, m_filePath ) == false )
            {
                LOGGER_ERROR( m_serviceProvider )("ResourceModel3D::_convert: '%s' can't convert '%s':'%s'"
                    , this->getName().c_str()
                    , m_filePath.c_str()
                    , m_converterType.c_str()
                    );

                return false;
            }
        }

        // A codec given by the record or by setCodecType wins over the one the path would suggest.
        if( m_codecType.size() != 0 )
        {
            return true;
        }

        CodecServiceInterface * codecService = Helper::getService<CodecServiceInterface>( m_serviceProvider );

        if( codecService != nullptr )
        {
            // Looked up on the path as it stands after any conversion, so the converted file's own
            // name decides.
            m_codecType = codecService->findCodecType( m_filePath );
        }

        if( m_codecType.size() == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("ResourceMovie::_convert: '%s' you must determine codec for file '%s'"
                , this->getName().c_str()
                , m_filePath.c_str()
                );

            return false;
        }

        return true;
    }

    bool ResourceModel3D::_isValid()
    {
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );
        DataServiceInterface * dataService = Helper::getService<DataServiceInterface>( m_serviceProvider );

        if( fileService == nullptr || dataService == nullptr )
        {
            return false;
        }

        // The file is read from scratch and the data is dropped on return; validation leaves
        // nothing for compile.
        InputStreamInterfacePtr stream = fileService->openInputFile( m_category, m_filePath, false );

        if( stream == nullptr )
        {
            return false;
        }

        DataInterfacePtr data = dataService->dataflow( m_codecType, stream );

        return data != nullptr;
    }

    bool ResourceModel3D::_compile()
    {
        // A model without its image can't be drawn, so an empty image name fails before any file
        // is read.
        if( m_imageResourceName.size() == 0 )
        {
            return false;
        }

        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );
        DataServiceInterface * dataService = Helper::getService<DataServiceInterface>( m_serviceProvider );
        ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( m_serviceProvider );

        if( fileService == nullptr || dataService == nullptr || resourceService == nullptr )
        {
            return false;
        }

        InputStreamInterfacePtr stream = fileService->openInputFile( m_category, m_filePath, false );

        if( stream == nullptr )
        {
            return false;
        }

        // The model is read before the image is looked up, so a failed read leaves no image
        // reference to give back.
        DataInterfacePtr model = dataService->dataflow( m_codecType, stream );

        if( model == nullptr )
        {
            return false;
        }

        ResourceReference * resource = resourceService->getResource( m_imageResourceName );

        // The model is drawn with an image; anything else is refused like a missing one.
        ResourceImage * imageResource = dynamic_cast<ResourceImage *>(resource);

        if( imageResource == nullptr )
        {
            if( resource != nullptr )
            {
                // Gives back the reference taken through getResource when the resource is of
                // another type.
                resource->decrementReference();
            }

            LOGGER_ERROR( m_serviceProvider )("ResourceModel3D::_compile: '%s' not found image resource '%s'"
                , this->getName().c_str()
                , m_imageResourceName.c_str()
                );

            // The model is kept only with its image, so a failed compile holds nothing.
            return false;
        }

        // Both are set only on success, so m_model and m_imageResource are either both held or
        // both empty.
        m_model = model;
        m_imageResource = imageResource;

        return true;
    }

    void ResourceModel3D::_release()
    {
        m_model = nullptr;

        // Nulled after giving back its reference, so a second _release doesn't give it back twice.
        if( m_imageResource != nullptr )
        {
            m_imageResource->decrementReference();
            m_imageResource = nullptr;
        }
    }
}
