// TV look, vertex stage: the output quad as it is, with its texture coordinates.
#version 110

varying vec2 texcoord;

void main()
{
    texcoord = gl_MultiTexCoord0.xy;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
