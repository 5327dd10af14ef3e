#pragma once

namespace Tavik
{
    // A visiting class derives from Visitor and from ConcreteVisitor<T> for each node class T it
    // handles.
    class Visitor
    {
    public:
        virtual ~Visitor() = default;
    };

    template<class T>
    class ConcreteVisitor
    {
    public:
        virtual void accept( T * _visited ) = 0;

    protected:
        ~ConcreteVisitor() = default;
    };

    class Visitable
    {
    public:
        virtual void visit( Visitor * _visitor ) = 0;

    protected:
        ~Visitable() = default;
    };
}
