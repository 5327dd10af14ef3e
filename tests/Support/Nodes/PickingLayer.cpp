#include "Support/Nodes/PickingLayer.h"

#include "Scene/HotspotMousePickerVisitor/HotspotMousePickerVisitor.h"

namespace Tavik
{
    void PickingLayer::visit( Visitor * _visitor )
    {
        // The picker's visitor ignores the layer it is handed, so none is handed.
        ConcreteVisitor<Layer2D> * concrete = dynamic_cast<ConcreteVisitor<Layer2D> *>(_visitor);

        if( concrete == nullptr )
        {
            return;
        }

        concrete->accept( nullptr );
    }
}
