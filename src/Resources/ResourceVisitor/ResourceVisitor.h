#pragma once

namespace Tavik
{
    class ResourceReference;

    // Sees resources one by one. Each resource type's accept calls its own typed visit where it
    // has one, else the generic one; every typed visit defaults to the generic visit.
    class ResourceVisitor
    {
    public:
        virtual void visit( ResourceReference * _resource ) = 0;

    protected:
        ~ResourceVisitor() = default;
    };
}
