/*
 * Implements a resource that only keeps a name and a group read from its record. Compiling loads
 * nothing and succeeds only when both are non-empty, and releasing has nothing to free.
 */
#include "Resources/ResourceInternalObject/ResourceInternalObject.h"

#include "Resources/Vellum/Meta_DataBlock.h"

namespace Tavik
{
    ResourceInternalObject::ResourceInternalObject()
    {
    }

    ResourceInternalObject::~ResourceInternalObject()
    {
    }

    void ResourceInternalObject::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    bool ResourceInternalObject::_loader( const Ledgrin::Metadata * _metadata )
    {
        const auto * metadata = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceInternalObject *>(_metadata);

        m_internalName = metadata->get_InternalName();
        m_internalGroup = metadata->get_InternalGroup();

        return true;
    }

    bool ResourceInternalObject::_compile()
    {
        // Nothing to load: the object lives on the script side and only needs both names.
        return m_internalName.size() != 0 && m_internalGroup.size() != 0;
    }

    // _compile made nothing, so there is nothing here to undo.
    void ResourceInternalObject::_release()
    {
    }
}
