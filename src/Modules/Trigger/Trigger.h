#pragma once

#include "Modules/AOIActor/AOIActorProviderInterface.h"
#include "Modules/AreaOfInterest/AreaOfInterest.h"
#include "Modules/ScriptHolder/ScriptHolder.h"

#include "Scene/Node/Node.h"

namespace Tavik
{
    class AOIActor;

    // A node that is an actor of an area of interest while it is active, and raises
    // "onTriggerEnter" and "onTriggerLeave" for the triggers that enter and leave its radius.
    // It leaves through the area it joined, whatever area it is given meanwhile.
    class Trigger
        : public Node
        , public AOIActorProviderInterface
    {
    public:
        Trigger();
        ~Trigger() override;

    public:
        void setRadius( float _radius )
        {
            m_radius = _radius;
        }

        float getRadius() const
        {
            return m_radius;
        }

        void setAOI( AreaOfInterest * _aoi );
        AreaOfInterest * getAOI() const;

        void setUserData( PyObject * _data );

        // With one reference for the caller; None before any was set.
        PyObject * getUserData() const;

    public:
        mt::vec2f getAOIPosition() const override;
        float getAOIRadius() const override;
        void onAOIActorEnter( AOIActor * _actor ) override;
        void onAOIActorLeave( AOIActor * _actor ) override;

    protected:
        void _destroy() override;

        bool _activate() override;
        void _deactivate() override;

        void _setEventListener( ScriptObject * _kwds ) override;

        ScriptObject * _embedded() override;

    protected:
        void leaveArea_();
        void raise_( std::int32_t _event, AOIActor * _actor );

    protected:
        AreaOfInterestPtr m_aoi;
        AreaOfInterestPtr m_joined;
        AOIActor * m_actor;

        ScriptHolder m_userData;

        float m_radius;
    };
}
