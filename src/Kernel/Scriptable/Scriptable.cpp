/*
 * Keeps one script object per engine object: getEmbed makes it on first use through _embedded and
 * caches it, setEmbed swaps in a caller's object, and unwrap detaches and releases it. Each stored
 * object holds one reference, released through the global binding when one exists.
 */
#include "Kernel/Scriptable/Scriptable.h"
#include "Kernel/Scriptable/ScriptBinding.h"

#include "Interface/Script/ScriptBindingInterface.h"

namespace Tavik
{
    void Scriptable::_embedding( ScriptObject * _embed )
    {
        (void)_embed;
    }

    ScriptObject * Scriptable::getEmbed()
    {
        if( m_embed != nullptr )
        {
            return m_embed;
        }

        ScriptObject * embed = this->_embedded();

        if( embed == nullptr )
        {
            return nullptr;
        }

        // Only a non-null result is cached, so a later getEmbed tries _embedded again.
        m_embed = embed;

        this->_embedding( embed );

        return embed;
    }

    void Scriptable::setEmbed( ScriptObject * _embed )
    {
        ScriptObject * old = m_embed;

        m_embed = _embed;

        // The same object handed over again brings a reference of its own: drop one either way.
        if( old != nullptr )
        {
            // With no script service running, the old reference is not released.
            if( ScriptBindingInterface * binding = ScriptBinding::get(); binding != nullptr )
            {
                binding->decref( old );
            }
        }

        this->_embedding( _embed );
    }

    void Scriptable::unwrap()
    {
        if( m_embed == nullptr )
        {
            return;
        }

        ScriptObject * embed = m_embed;
        // Cleared before the binding is asked, so the object lets go of the script object even
        // when no binding exists to release it.
        m_embed = nullptr;

        ScriptBindingInterface * binding = ScriptBinding::get();

        if( binding == nullptr )
        {
            return;
        }

        // unwrap comes before decref, while this reference still keeps the script object alive.
        binding->unwrap( embed );
        binding->decref( embed );
    }
}
