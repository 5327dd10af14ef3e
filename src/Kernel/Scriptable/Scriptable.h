#pragma once

namespace Tavik
{
    class ScriptObject;

    // Holds the script object that stands for an engine object, made on first use and the same
    // one every time after that.
    class Scriptable
    {
    public:
        Scriptable() noexcept
            : m_embed( nullptr )
        {
        }

        virtual ~Scriptable()
        {
            if( m_embed != nullptr )
            {
                this->unwrap();
            }
        }

        Scriptable( const Scriptable & ) = delete;
        Scriptable & operator = ( const Scriptable & ) = delete;

    protected:
        // A new script object for this engine object (a reference handed over), or null.
        virtual ScriptObject * _embedded() = 0;
        // Told after a script object was stored.
        virtual void _embedding( ScriptObject * _embed );

    public:
        // Borrowed; null when none could be made.
        ScriptObject * getEmbed();

        // Takes over the caller's reference to _embed and drops the held one.
        void setEmbed( ScriptObject * _embed );

        bool isEmbed() const
        {
            return m_embed != nullptr;
        }

        // Cuts the script object's link back to this engine object and drops it: a script that
        // still holds it then refers to no engine object.
        void unwrap();

    private:
        ScriptObject * m_embed;
    };
}
