/*
 * Builds a window resource for tests whose parts are image resources chosen by index. make creates
 * it through a shared factory with the test provider and a name. setPart stores an image and an
 * offset. _compile takes a reference on each stored image and puts it into its element. _release
 * gives those references back and clears the elements.
 */
#include "Support/Nodes/TestResourceWindow.h"

#include "Support/Nodes/NodesEnvironment.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"

namespace Tavik
{
    TestResourceWindow * TestResourceWindow::make( const char * _name )
    {
        static FactoryPtr s_factory = new FactorableUnique<FactoryDefault<TestResourceWindow>>();

        TestResourceWindow * window = static_cast<TestResourceWindow *>(s_factory->createObject());
        window->setServiceProvider( NodesEnvironment::get().provider() );
        window->setName( NodesEnvironment::get().name( _name ) );

        return window;
    }

    void TestResourceWindow::setPart( std::uint32_t _index, ResourceImage * _image, const mt::vec2f & _offset )
    {
        // _index is used as given, with no check against ResourceWindow_Count.
        m_images[_index] = _image;
        m_elements[_index].offset = _offset;
    }

    bool TestResourceWindow::_compile()
    {
        for( std::uint32_t index = 0; index != ResourceWindow_Count; ++index )
        {
            // Empty indices are skipped, so a window compiles with only some parts set.
            if( m_images[index] == nullptr )
            {
                continue;
            }

            // If a reference can't be taken, _release returns the references already taken at
            // lower indices. The failing index's element is still null, so it isn't decremented.
            if( m_images[index]->incrementReference() == false )
            {
                this->_release();

                return false;
            }

            m_elements[index].image = m_images[index];
        }

        return true;
    }

    void TestResourceWindow::_release()
    {
        // Only elements holding an image are released, and each is cleared, so a second release
        // does nothing.
        for( WindowElement & element : m_elements )
        {
            if( element.image != nullptr )
            {
                element.image->decrementReference();
                element.image = nullptr;
            }
        }
    }
}
