/*
 * Ties a particle effect file to the textures of its atlas images. The loader stores the effect
 * path and the atlas folder. _isValid and _compile each build a container from the file through
 * the particle service, then turn every atlas entry into a pak path with makeAtlasPath. _isValid
 * only opens a decoder per atlas image and asks the container to check itself, while _compile
 * loads each image as a texture and keeps container and textures together. _release drops both.
 */
#include "Resources/ResourceEmitterContainer/ResourceEmitterContainer.h"

#include "Resources/Vellum/Meta_DataBlock.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/Particle/ParticleServiceInterface.h"
#include "Interface/Render/RenderTextureServiceInterface.h"

#include "Kernel/FileDecoder/FileDecoder.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <cstring>

namespace Tavik
{
    ResourceEmitterContainer::ResourceEmitterContainer()
    {
    }

    ResourceEmitterContainer::~ResourceEmitterContainer()
    {
    }

    void ResourceEmitterContainer::setFilePath( const tessel::const_string & _filePath )
    {
        m_filePath = _filePath;
    }

    void ResourceEmitterContainer::setFolderPath( const tessel::const_string & _folderPath )
    {
        m_folderPath = _folderPath;
    }

    tessel::const_string ResourceEmitterContainer::makeAtlasPath( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _folder, const ParticleEmitterAtlas & _atlas )
    {
        // The path is passed on by length, not by terminator, and length never goes past limit,
        // one below the array size.
        const std::size_t limit = ParticleEmitterAtlas::FILE_SIZE - 1;

        char path[ParticleEmitterAtlas::FILE_SIZE];
        std::size_t length = 0;

        // A folder too long for the buffer is left out whole rather than cut, so the path then
        // starts with '/'.
        if( _folder.size() <= limit )
        {
            std::memcpy( path, _folder.c_str(), _folder.size() );
            length = _folder.size();
        }

        // The separator is added even after an empty folder; only a folder that fills the limit
        // exactly leaves no room for it.
        if( length < limit )
        {
            path[length++] = '/';
        }

        // The name comes from the effect file: it may fill the whole field without a terminator.
        const void * end = std::memchr( _atlas.file, 0, ParticleEmitterAtlas::FILE_SIZE );
        // Example: a name field holding 'fire.png' and then a zero gives nameLength 8; a field
        // with no zero counts all FILE_SIZE bytes.
        const std::size_t nameLength = end == nullptr ? ParticleEmitterAtlas::FILE_SIZE : static_cast<std::size_t>(static_cast<const char *>(end) - _atlas.file);

        // A name that does not fit is dropped whole: with limit L, a folder of L - 5 bytes plus
        // '/' and a 10-byte name would reach L + 6, so only the folder and '/' remain.
        if( length + nameLength <= limit )
        {
            std::memcpy( path + length, _atlas.file, nameLength );
            length += nameLength;
        }

        return Helper::stringizeString( _serviceProvider, path, length );
    }

    void ResourceEmitterContainer::accept( ResourceVisitor * _visitor )
    {
        // Dispatches to visitEmitterContainer, not to an overload of visit as the other resources
        // here do.
        _visitor->visitEmitterContainer( this );
    }

    bool ResourceEmitterContainer::_loader( const Ledgrin::Metadata * _metadata )
    {
        const auto * metadata = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceEmitterContainer *>(_metadata);

        m_filePath = metadata->get_Path();
        m_folderPath = metadata->get_Folder();

        return true;
    }

    bool ResourceEmitterContainer::_isValid()
    {
        ParticleServiceInterface * particleService = Helper::getService<ParticleServiceInterface>( m_serviceProvider );

        // Each check reads the effect file anew; the container built here is used for the checks
        // and then let go.
        ParticleEmitterContainerInterfacePtr container = particleService != nullptr ? particleService->createEmitterContainerFromFile( m_category, m_filePath ) : nullptr;

        if( container == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ResourceEmitterContainer::_isValid '%s:%s' resource %s can't create container file '%s'"
                , m_category.c_str()
                , m_group.c_str()
                , this->getName().c_str()
                , m_filePath.c_str()
                );

            return false;
        }

        CodecServiceInterface * codecService = Helper::getService<CodecServiceInterface>( m_serviceProvider );

        // Every atlas image must open through a decoder; the first that fails returns false before
        // the container's own check runs.
        for( const ParticleEmitterAtlas & atlas : container->getAtlas() )
        {
            FileDecoderRequest request;
            request.group = m_category;
            request.path = ResourceEmitterContainer::makeAtlasPath( m_serviceProvider, m_folderPath, atlas );
            // With no codec service the codec type stays empty.
            request.codec = codecService != nullptr ? codecService->findCodecType( request.path ) : tessel::const_string();
            request.name = this->getName().c_str();
            request.noFile = "ResourceEmitterContainer::_isValid {name} can't create texture '{path}'";
            request.noDecoder = "ResourceEmitterContainer::_isValid {name} can't create decoder '{codec}'";
            request.notPrepared = "ResourceEmitterContainer::_isValid {name} can't initialize decoder '{codec}'";

            if( Helper::openFileDecoder<DecoderInterface>( m_serviceProvider, request ) == nullptr )
            {
                return false;
            }
        }

        // The container's own validity is asked only after all its atlas images opened.
        if( container->isValid() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ResourceEmitterContainer::_isValid %s can't valid container '%s'"
                , this->getName().c_str()
                , m_filePath.c_str()
                );

            return false;
        }

        return true;
    }

    bool ResourceEmitterContainer::_compile()
    {
        ParticleServiceInterface * particleService = Helper::getService<ParticleServiceInterface>( m_serviceProvider );

        ParticleEmitterContainerInterfacePtr container = particleService != nullptr ? particleService->createEmitterContainerFromFile( m_category, m_filePath ) : nullptr;

        if( container == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ResourceEmitterContainer::compileContainer_ %s can't create container file '%s'"
                , this->getName().c_str()
                , m_filePath.c_str()
                );

            LOGGER_ERROR( m_serviceProvider )("ResourceEmitterContainer::_compile %s can't compile container file '%s'"
                , this->getName().c_str()
                , m_filePath.c_str()
                );

            return false;
        }

        RenderTextureServiceInterface * textureService = Helper::getService<RenderTextureServiceInterface>( m_serviceProvider );
        CodecServiceInterface * codecService = Helper::getService<CodecServiceInterface>( m_serviceProvider );

        // Built aside and kept only whole: a compile that stops part-way leaves nothing behind
        // for the next one to add to.
        std::vector<RenderTextureInterfacePtr> textures;
        // Reserving the atlas count up front keeps the emplace_back calls below from reallocating.
        textures.reserve( container->getAtlas().size() );

        for( const ParticleEmitterAtlas & atlas : container->getAtlas() )
        {
            const tessel::const_string path = ResourceEmitterContainer::makeAtlasPath( m_serviceProvider, m_folderPath, atlas );

            const tessel::const_string codecType = codecService != nullptr ? codecService->findCodecType( path ) : tessel::const_string();

            // A missing texture service counts the same as a texture that failed to load.
            RenderTextureInterfacePtr texture = textureService != nullptr ? textureService->loadTexture( m_category, path, codecType ) : nullptr;

            if( texture == nullptr )
            {
                LOGGER_ERROR( m_serviceProvider )("ResourceEmitterContainer::_compile %s can't create texture '%s'"
                    , this->getName().c_str()
                    , path.c_str()
                    );

                // Returning here frees the textures loaded so far with the local vector, while
                // m_container and m_atlasTextures keep what an earlier compile left.
                return false;
            }

            textures.emplace_back( texture );
        }

        // Only a full set of textures replaces the members; the swap hands the old textures to the
        // local vector, which releases them on return.
        m_container = container;
        m_atlasTextures.swap( textures );

        return true;
    }

    void ResourceEmitterContainer::_release()
    {
        // Afterwards getAtlasImageCount is 0 and getContainer is null until the next successful
        // compile.
        m_atlasTextures.clear();
        m_container = nullptr;
    }
}
