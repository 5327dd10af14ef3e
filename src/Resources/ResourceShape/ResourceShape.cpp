/*
 * Loads a shape resource's single polygon from its record and sends visitors to the shape
 * overload.
 */
#include "Resources/ResourceShape/ResourceShape.h"

#include "Resources/Vellum/Meta_DataBlock.h"

namespace Tavik
{
    ResourceShape::ResourceShape()
    {
    }

    ResourceShape::~ResourceShape()
    {
    }

    void ResourceShape::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    bool ResourceShape::_loader( const Ledgrin::Metadata * _metadata )
    {
        const auto * metadata = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceShape *>(_metadata);

        // Copied from the record at load and never changed afterwards, so it is there without any
        // compile step.
        m_polygon = metadata->get_Polygon();

        return true;
    }
}
