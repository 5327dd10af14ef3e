#include "Script/NodeScriptMethod/NodeScriptMethod.h"

#include "Script/NodeAffectorCallback/NodeAffectorCallback.h"
#include "Script/PyObjectScheduleListener/PyObjectScheduleListener.h"

#include "Interface/ScheduleManagerInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryPool.h"

namespace Tavik
{
    NodeScriptMethod::NodeScriptMethod( ServiceProviderInterface * _serviceProvider )
        : m_serviceProvider( _serviceProvider )
    {
        m_factoryPyObjectScheduleListener = new FactorableUnique<FactoryPool<PyObjectScheduleListener, 8>>();
        m_factoryNodeAffectorCallback = new FactorableUnique<FactoryPool<NodeAffectorCallback, 4>>();
        m_factoryAffectorVelocity = new FactorableUnique<FactoryPool<TAffectorVelocity, 4>>();
        m_factoryAffectorMoveTo = new FactorableUnique<FactoryPool<TAffectorLinearVec3, 4>>();
        m_factoryAffectorAccMoveTo = new FactorableUnique<FactoryPool<TAffectorQuadraticVec3, 4>>();
        m_factoryAffectorBezier2 = new FactorableUnique<FactoryPool<TAffectorBezier2, 4>>();
        m_factoryAffectorBezier3 = new FactorableUnique<FactoryPool<TAffectorBezier3, 4>>();
        m_factoryAffectorAngleTo = new FactorableUnique<FactoryPool<TAffectorLinearFloat, 4>>();
        m_factoryAffectorAccAngleTo = new FactorableUnique<FactoryPool<TAffectorQuadraticFloat, 4>>();
        m_factoryAffectorColorTo = new FactorableUnique<FactoryPool<TAffectorLinearColor, 4>>();
        m_factoryAffectorVisibility = new FactorableUnique<FactoryPool<TAffectorLinearVisibility, 4>>();
    }

    NodeScriptMethod::~NodeScriptMethod()
    {
    }

    PyObjectScheduleListener * NodeScriptMethod::makeScheduleListener( PyObject * _callable )
    {
        PyObjectScheduleListener * listener = static_cast<PyObjectScheduleListener *>(m_factoryPyObjectScheduleListener->createObject());

        listener->initialize( m_serviceProvider, _callable );

        return listener;
    }

    NodeAffectorCallback * NodeScriptMethod::makeAffectorCallback_( Node * _node, PyObject * _callback )
    {
        NodeAffectorCallback * callback = static_cast<NodeAffectorCallback *>(m_factoryNodeAffectorCallback->createObject());

        callback->initialize( m_serviceProvider, _node, _callback );

        return callback;
    }

    std::uint32_t NodeScriptMethod::s_schedule( ScheduleManagerInterface * _manager, float _time, PyObject * _callable )
    {
        ScheduleListenerPtr listener = this->makeScheduleListener( _callable );

        return _manager->schedule( _time, listener );
    }
}
