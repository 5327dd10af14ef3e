/*
 * Fills the emitter reference from its metadata block: container name, emitter name and the
 * translate flag are always read, the position only when the block has one.
 */
#include "Resources/ResourceEmitter/ResourceEmitter.h"

#include "Resources/Vellum/Meta_DataBlock.h"

namespace Tavik
{
    ResourceEmitter::ResourceEmitter()
        : m_emitterTranslateWithParticle( false )
        , m_emitterPosition( 0.f, 0.f )
    {
    }

    ResourceEmitter::~ResourceEmitter()
    {
    }

    void ResourceEmitter::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    bool ResourceEmitter::_loader( const Ledgrin::Metadata * _metadata )
    {
        const auto * metadata = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceEmitter *>(_metadata);

        m_containerName = metadata->get_Container();
        m_emitterName = metadata->get_Emitter();
        m_emitterTranslateWithParticle = metadata->get_EmitterTranslateWithParticle();

        // Without a Position the value already held stays, which is (0, 0) from the constructor on
        // a first load.
        if( metadata->has_Position() == true )
        {
            m_emitterPosition = metadata->get_Position();
        }

        return true;
    }
}
