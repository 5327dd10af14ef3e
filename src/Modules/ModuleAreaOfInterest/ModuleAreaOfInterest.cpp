/*
 * Registers areas of interest and trigger nodes with the script layer, and keeps the module's
 * areas alive. m_areas holds the live areas, each updated every frame. m_removedAreas holds the
 * areas scripts removed, already emptied, until the module is destroyed. Scripts reach createAOI
 * and removeAOI as functions bound to this module.
 */
#include "Modules/ModuleAreaOfInterest/ModuleAreaOfInterest.h"

#include "Modules/Trigger/Trigger.h"

#include "Scene/NodePrototypeGenerator/NodePrototypeGenerator.h"

#include "Kernel/Prototype/PrototypeRegistrar.h"

#include "quillet/class_definition.h"
#include "quillet/functor_proxy_adapter.h"

#include <algorithm>

namespace Tavik
{
    ModuleAreaOfInterest::ModuleAreaOfInterest()
    {
    }

    ModuleAreaOfInterest::~ModuleAreaOfInterest()
    {
        // Triggers still in an area hold it: it stays, empty, until they let go.
        for( const AreaOfInterestPtr & area : m_areas )
        {
            area->remove();
        }

        m_areas.clear();
        m_removedAreas.clear();
    }

    void ModuleAreaOfInterest::_initialize()
    {
        quillet::interface_scope<AreaOfInterest>( "AreaOfInterest", true );

        quillet::def_functor_proxy( "createAOI", this, &ModuleAreaOfInterest::createAOI, nullptr );
        quillet::def_functor_proxy( "removeAOI", this, &ModuleAreaOfInterest::removeAOI, nullptr );

        quillet::interface_scope<Trigger, Node>( "Trigger", true )
            .define_method( "setRadius", &Trigger::setRadius )
            .define_method( "getRadius", &Trigger::getRadius )
            .define_method( "setAOI", &Trigger::setAOI )
            .define_method( "getAOI", &Trigger::getAOI )
            .define_method( "setUserData", &Trigger::setUserData )
            .define_method( "getUserData", &Trigger::getUserData );

        // A trigger makes its own script object of its class.
        PrototypeRegistrar registrar( m_serviceProvider, "Node" );
        // _initialize has no return value, so a failed registration is reported by throwing.
        registrar.add<NodePrototypeGenerator<Trigger, 128>>( "Trigger" );

        if( registrar.isSuccessful() == false )
        {
            quillet::throw_exception( "invalid add node prototype Trigger" );
        }
    }

    void ModuleAreaOfInterest::update( float _current, float _timing )
    {
        (void)_current;
        (void)_timing;

        // A copy: script hooks inside an update may create and remove areas.
        TVectorAreas areas = m_areas;

        // Areas created during the loop wait for the next frame. An area removed during the loop
        // is still in the copy, and it is updated while empty.
        for( const AreaOfInterestPtr & area : areas )
        {
            area->update();
        }
    }

    AreaOfInterest * ModuleAreaOfInterest::createAOI()
    {
        AreaOfInterestPtr area = new AreaOfInterest();

        m_areas.emplace_back( area );

        // The module keeps the area; the caller gets a plain pointer to it.
        return area.get();
    }

    void ModuleAreaOfInterest::removeAOI( AreaOfInterest * _aoi )
    {
        TVectorAreas::iterator it = std::find_if( m_areas.begin(), m_areas.end(), [_aoi]( const AreaOfInterestPtr & _area )
        {
            return _area.get() == _aoi;
        } );

        if( it == m_areas.end() )
        {
            // Unknown pointers, and areas already removed, are ignored.
            return;
        }

        AreaOfInterestPtr area = *it;

        // The last element takes the freed place.
        *it = m_areas.back();
        // Order is not kept: removing A from [A, B, C] leaves [C, B].
        m_areas.pop_back();

        area->remove();

        m_removedAreas.emplace_back( area );
    }
}
