#pragma once

#include "Support/Nodes/NodesEnvironment.h"
#include "Support/Nodes/TestResourceImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace Tavik
{
    // A fixture whose nodes hang under an active root, which gives them their colour, and are
    // drawn through the window camera. Images made with image() outlive the nodes.
    class NodeDrawTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            env = &NodesEnvironment::get();
            env->logger().clear();

            root = env->create<Node>( "Node", "Root" );
            ASSERT_TRUE( root->enable() );
        }

        void TearDown() override
        {
            root->destroy();

            for( TestResourceImage * image : images )
            {
                image->destroy();
            }

            images.clear();
        }

        // An image of one colour.
        TestResourceImage * image( const char * _name, std::uint32_t _width = 4, std::uint32_t _height = 4, std::uint32_t _argb = 0xFFFF0000u )
        {
            TestResourceImage * image = TestResourceImage::make( _name );
            image->setSolid( _width, _height, _argb );
            images.push_back( image );

            return image;
        }

        // A node of the type, given _setup (its resource) before it goes under the root.
        template<class T, class F>
        T * child( const char * _type, const char * _name, F _setup )
        {
            T * node = env->create<T>( _type, _name );
            _setup( node );
            root->addChildren( node );

            return node;
        }

        void draw()
        {
            ASSERT_TRUE( env->frame( [this]()
            {
                root->render( env->fullViewport(), env->windowCamera(), 0 );
            } ) );
        }

    protected:
        NodesEnvironment * env = nullptr;
        Node * root = nullptr;
        std::vector<TestResourceImage *> images;
    };
}
