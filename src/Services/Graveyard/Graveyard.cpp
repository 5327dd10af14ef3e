/*
 * Keeps the image and sizes of a released texture, by file group and name, until its rest time
 * runs out or it is asked for again. m_names stays sorted by name, then file group, and points
 * into m_graves by index. Slots freed by expiry or resurrection go to m_freeGraves and are filled
 * again before m_graves grows. update counts the rest time down, while buryTexture and
 * resurrectTexture add and remove entries.
 */
#include "Services/Graveyard/Graveyard.h"

#include "Interface/Render/RenderTextureServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <algorithm>

SERVICE_FACTORY( Graveyard, Tavik::GraveyardInterface, Tavik::Graveyard )

namespace Tavik
{
    namespace
    {
        // Rest time, in the units passed to update.
        constexpr float s_restTime = 1000.f;
    }

    Graveyard::Graveyard()
    {
    }

    Graveyard::~Graveyard()
    {
    }

    bool Graveyard::initialize()
    {
        m_closed = false;

        return true;
    }

    void Graveyard::finalize()
    {
        // Closed, so textures released later are not buried; initialize opens it again.
        m_closed = true;

        m_graves.clear();
        m_names.clear();
        m_freeGraves.clear();
    }

    Graveyard::TVectorNames::iterator Graveyard::findName_( const tessel::const_string & _fileGroup, const tessel::const_string & _name )
    {
        // lower_bound with a comparison on the entry alone; nullptr only fills the place of the
        // searched value. It returns the first entry not ordered before the key, so callers must
        // still compare fields to tell a hit from an insertion point.
        return std::lower_bound( m_names.begin(), m_names.end(), nullptr, [&_fileGroup, &_name]( const GraveName & _entry, std::nullptr_t ) {
            if( _entry.name != _name )
            {
                return _entry.name < _name;
            }

            if( _entry.fileGroup != _fileGroup )
            {
                return _entry.fileGroup < _fileGroup;
            }

            return false;
        } );
    }

    void Graveyard::emptyGrave_( std::uint32_t _index )
    {
        // Resetting the slot drops the image reference now rather than when the slot is reused.
        m_graves[_index] = Grave();
        m_freeGraves.push_back( _index );
    }

    void Graveyard::update( float _timing )
    {
        for( TVectorNames::iterator it = m_names.begin(); it != m_names.end(); )
        {
            Grave & grave = m_graves[it->index];

            // With ticks of 16 the rest time is 8 after 62 ticks and -8 after 63, so the grave
            // empties on the 63rd tick.
            grave.timing -= _timing;

            if( grave.timing > 0.f )
            {
                ++it;

                continue;
            }

            this->emptyGrave_( it->index );

            it = m_names.erase( it );
        }
    }

    void Graveyard::buryTexture( const tessel::const_string & _fileGroup, const tessel::const_string & _name, RenderTextureInterface * _texture )
    {
        if( m_closed == true || _name.size() == 0 || _texture == nullptr || _texture->getImage() == nullptr )
        {
            return;
        }

        TVectorNames::iterator found = this->findName_( _fileGroup, _name );

        // A texture already buried keeps its grave, and its rest time is not renewed.
        if( found != m_names.end() && found->name == _name && found->fileGroup == _fileGroup )
        {
            return;
        }

        Grave grave;
        grave.image = _texture->getImage();
        grave.mipmaps = _texture->getMipmaps();
        grave.width = _texture->getWidth();
        grave.height = _texture->getHeight();
        grave.channels = _texture->getChannels();
        grave.timing = s_restTime;

        std::uint32_t index;
        if( m_freeGraves.empty() == false )
        {
            index = m_freeGraves.back();
            m_freeGraves.pop_back();

            m_graves[index] = grave;
        }
        else
        {
            index = static_cast<std::uint32_t>(m_graves.size());

            m_graves.push_back( grave );
        }

        // Inserting at the lower bound keeps m_names sorted.
        m_names.insert( found, GraveName{_fileGroup, _name, index} );
    }

    RenderTextureInterfacePtr Graveyard::resurrectTexture( const tessel::const_string & _fileGroup, const tessel::const_string & _name )
    {
        if( _name.size() == 0 )
        {
            return nullptr;
        }

        TVectorNames::iterator found = this->findName_( _fileGroup, _name );

        if( found == m_names.end() || found->name != _name || found->fileGroup != _fileGroup )
        {
            return nullptr;
        }

        std::uint32_t index = found->index;
        const Grave & grave = m_graves[index];

        RenderTextureServiceInterface * textureService = Helper::getService<RenderTextureServiceInterface>( m_serviceProvider );

        RenderTextureInterfacePtr texture = textureService->createRenderTexture( grave.image, grave.mipmaps, grave.width, grave.height, grave.channels );

        // The grave is emptied whatever createRenderTexture returned, so each burial can be
        // resurrected at most once.
        this->emptyGrave_( index );
        m_names.erase( found );

        return texture;
    }
}
