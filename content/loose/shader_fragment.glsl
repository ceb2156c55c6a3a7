// TV look, fragment stage: a curved tube (distortion), scanlines and an RGB shadow mask, a
// brightness curve that makes up for them (gamma_correction), dark edges (vignette) and a faint
// slow roll of brighter lines over time. Kept to GLSL 1.10 so software GL runs it.
#version 110

uniform sampler2D picture;
uniform float time;               // milliseconds since start-up
uniform vec2 vertex_resolution;   // size of the captured texture (a power of two)
uniform vec2 screen_resolution;   // size of the picture inside it
uniform float distortion;         // 0 is flat
uniform float gamma_correction;   // exponent on the colour: below 1 brightens
uniform float vignette;           // 1.0 on, 0.0 off

varying vec2 texcoord;

void main()
{
    // The picture covers only part of its texture: work in 0..1 over the picture.
    vec2 fill = screen_resolution / vertex_resolution;
    vec2 uv = texcoord / fill;

    // Barrel curvature around the centre.
    vec2 centred = uv * 2.0 - 1.0;
    centred *= 1.0 + distortion * dot(centred, centred);
    uv = centred * 0.5 + 0.5;
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) {
        gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }

    vec3 colour = texture2D(picture, uv * fill).rgb;

    // One dark gap between the picture's rows, and a soft three-colour mask across.
    float row = uv.y * screen_resolution.y;
    float scan = 0.75 + 0.25 * cos(6.2831853 * row);
    float column = mod(floor(gl_FragCoord.x), 3.0);
    vec3 mask = vec3(0.92);
    if (column < 1.0) mask.r = 1.0;
    else if (column < 2.0) mask.g = 1.0;
    else mask.b = 1.0;
    colour *= scan * mask;

    // A wide band of light drifting down the screen every eight seconds.
    float band = fract(uv.y - mod(time, 8000.0) / 8000.0);
    colour *= 1.0 + 0.03 * smoothstep(0.9, 1.0, band);

    colour = pow(max(colour, vec3(0.0)), vec3(max(gamma_correction, 0.01)));

    if (vignette > 0.5) {
        vec2 edge = uv * (1.0 - uv);
        colour *= clamp(pow(edge.x * edge.y * 16.0, 0.25), 0.0, 1.0);
    }

    gl_FragColor = vec4(colour, 1.0);
}
