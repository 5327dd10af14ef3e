#include "Nodes/Gyroscope/Gyroscope.h"

namespace Tavik
{
    Gyroscope::Gyroscope()
    {
    }

    Gyroscope::~Gyroscope()
    {
    }

    void Gyroscope::updateWorldMatrix() const
    {
        if( m_invalidateLocalMatrix == true )
        {
            this->updateLocalMatrix();
        }

        m_invalidateWorldMatrix = false;

        m_worldMatrix = m_localMatrix;

        if( m_relation == nullptr )
        {
            m_identityWorldMatrix = m_identityLocalMatrix;

            return;
        }

        const mt::mat4f & parentWorld = m_relation->getWorldMatrix();

        // The local matrix times a pure translation by the parent's world position: rotation and
        // scale rows stay the local ones.
        m_worldMatrix.v3.x += parentWorld.v3.x;
        m_worldMatrix.v3.y += parentWorld.v3.y;
        m_worldMatrix.v3.z += parentWorld.v3.z;

        m_identityWorldMatrix = m_identityLocalMatrix == true && parentWorld.v3.x == 0.f && parentWorld.v3.y == 0.f && parentWorld.v3.z == 0.f;
    }
}
