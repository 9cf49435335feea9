/*
 * Supplies the GLSL text for four kinds of drawing: lit instanced surfaces, round particles, flat
 * coloured triangles and the sky. The surface, particle and colour fragment sources call applyFog
 * and use floats without declaring either, so kFragmentPrelude and then kFogFunctions must stand
 * ahead of them in the same shader. The sky fragment source is complete by itself, as are the
 * vertex sources. Outputs of a vertex source and inputs of its fragment source are matched by name
 * and type, so they have to change together.
 */
#pragma once
// Internal: the renderer's shader sources. They keep to what GLSL 3.30 core and GLSL ES 3.00
// both accept (explicit attribute and output locations, precision statements, no
// desktop-only built-ins), so only the #version line Shader::build adds tells them apart.

namespace engine::render::detail {

// Lit surfaces, instanced: one model matrix per instance in attributes 3..6.
inline constexpr const char* kSurfaceVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColour;
uniform mat4 uViewProjection;
uniform vec2 uTextureScale;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColour;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // The cofactor matrix keeps normals upright under any scale, without an inverse.
    vec3 c0 = model[0].xyz, c1 = model[1].xyz, c2 = model[2].xyz;
    mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    vWorld = world.xyz;
    vNormal = cofactor * aNormal;
    vUv = aUv * uTextureScale;
    vColour = aColour;
    gl_Position = uViewProjection * world;
}
)";

// Mode 0 leaves the colour alone, 1 is linear between the distances x and y, 2 is exponential with
// density z, and any other value is exponential squared. With x = 10 and y = 50, a point 30 away
// is half fogged. With z = 0.02 at distance 25, mode 2 gives about 0.39 and mode 3 about 0.22. The
// max keeps the linear case from dividing by zero when x equals y.
inline constexpr const char* kFogFunctions = R"(
uniform int uFogMode;
uniform vec3 uFogColour;
uniform vec3 uFogParams;
uniform vec3 uCameraPosition;
vec3 applyFog(vec3 colour, vec3 world) {
    if (uFogMode == 0) return colour;
    float d = length(world - uCameraPosition);
    float f;
    if (uFogMode == 1) {
        f = clamp((d - uFogParams.x) / max(uFogParams.y - uFogParams.x, 0.0001), 0.0, 1.0);
    } else if (uFogMode == 2) {
        f = 1.0 - exp(-uFogParams.z * d);
    } else {
        float k = uFogParams.z * d;
        f = 1.0 - exp(-k * k);
    }
    return mix(colour, uFogColour, f);
}
)";

// uToLight goes into the dot product as it is, so it must be a unit vector towards the light. The
// shadow position is not divided by w, which holds because the sun's projection is orthographic.
// Points outside the shadowed square count as lit. The fade needs z below y in uShadowParams: with
// z = 30 and y = 40, a fully shadowed point 35 away gets sunLight 0.5 and keeps 0.65 of its
// diffuse light. Emission is added after lighting, so shade does not dim it, but fog still covers
// it.
inline constexpr const char* kSurfaceFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColour;
uniform vec4 uColour;
uniform sampler2D uTexture;
uniform vec3 uEmission;
uniform int uUnlit;
uniform vec3 uToLight;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform int uShadowOn;
uniform highp sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform vec3 uShadowParams;  // normal offset, reach, where the fading starts
uniform vec3 uShadowFocus;
layout(location = 0) out vec4 fragColour;
// How much of the sun reaches this point, 0..1: the sun's depth compared in one filtered tap,
// which softens the edges, fading out towards the end of the shadowed square.
float sunLight(vec3 world, vec3 n) {
    if (uShadowOn == 0) return 1.0;
    vec4 p = uShadowMatrix * vec4(world + n * uShadowParams.x, 1.0);
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float lit = texture(uShadowMap, p.xyz);
    vec2 away = world.xz - uShadowFocus.xz;
    float fade = smoothstep(uShadowParams.z, uShadowParams.y, length(away));
    return mix(lit, 1.0, fade);
}
void main() {
    vec4 base = uColour * vColour * texture(uTexture, vUv);
    vec3 colour = base.rgb;
    if (uUnlit == 0) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float diffuse = max(dot(n, uToLight), 0.0);
        // Light bounced off the sunlit street still reaches into the shade.
        if (diffuse > 0.0) diffuse *= mix(0.3, 1.0, sunLight(vWorld, n));
        // A little more ambient from above than below gives shapes some roundness.
        vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
        colour = base.rgb * (ambient + uLightColour * diffuse);
    }
    colour += uEmission;
    fragColour = vec4(applyFog(colour, vWorld), base.a);
}
)";

// Camera-facing particle quads: corner in attribute 0, per instance centre and size, colour.
inline constexpr const char* kParticleVertex = R"(
precision highp float;
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColour;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColour;
out vec3 vWorld;
void main() {
    vec3 world = aCentreSize.xyz +
                 (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * (0.5 * aCentreSize.w);
    vCorner = aCorner;
    vColour = aColour;
    vWorld = world;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// With corners at -1 and 1, r is 1 at the middle of each side, so the puff touches the quad's
// edges and its corners vanish. Alpha is full up to r = 0.55 and halves at 0.775. The discard also
// keeps nearly invisible pixels from writing depth.
inline constexpr const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColour;
in vec3 vWorld;
layout(location = 0) out vec4 fragColour;
void main() {
    // A soft round puff rather than a square.
    float r = length(vCorner);
    float alpha = vColour.a * (1.0 - smoothstep(0.55, 1.0, r));
    if (alpha <= 0.003) discard;
    fragColour = vec4(applyFog(vColour.rgb, vWorld), alpha);
}
)";

// Unlit coloured triangles in world space: lines as camera-facing ribbons.
inline constexpr const char* kColourVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColour;
uniform mat4 uViewProjection;
out vec4 vColour;
out vec3 vWorld;
void main() {
    vColour = aColour;
    vWorld = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Fog is worked out per pixel from the interpolated world position, so a long ribbon fades along
// its length; alpha is left as it came.
inline constexpr const char* kColourFragment = R"(
in vec4 vColour;
in vec3 vWorld;
layout(location = 0) out vec4 fragColour;
void main() {
    fragColour = vec4(applyFog(vColour.rgb, vWorld), vColour.a);
}
)";

// The sky behind everything: a full-screen quad whose pixels look up their view direction.
inline constexpr const char* kSkyVertex = R"(
precision highp float;
layout(location = 0) in vec2 aCorner;
out vec2 vNdc;
void main() {
    vNdc = aCorner;
    gl_Position = vec4(aCorner, 0.0, 1.0);
}
)";

// Each pixel is unprojected at the near and far planes, and each point needs its own divide by w
// before the subtraction gives a direction. Upwards the blend climbs quickly: at dir.y = 0.5 it is
// already 0.875 of the way to uSkyTop. Downwards it is all ground from dir.y = -0.25. The disc
// thresholds are cosines, full within about 1.4 degrees of the sun and gone by 2, so uToSun must
// be a unit vector.
inline constexpr const char* kSkyFragment = R"(
precision highp float;
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
uniform vec3 uSunColour;
layout(location = 0) out vec4 fragColour;
void main() {
    vec4 nearPoint = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    vec3 colour;
    if (dir.y >= 0.0) {
        colour = mix(uSkyHorizon, uSkyTop, 1.0 - pow(1.0 - dir.y, 3.0));
    } else {
        colour = mix(uSkyHorizon, uGround, clamp(-dir.y * 4.0, 0.0, 1.0));
    }
    // The sun: a bright disc in a wide glow, both sinking below the horizon with it.
    float toSun = max(dot(dir, uToSun), 0.0);
    float above = smoothstep(-0.03, 0.02, dir.y);
    colour += uSunColour * above * (smoothstep(0.9994, 0.9997, toSun) * 1.5 + pow(toSun, 16.0) * 0.3);
    fragColour = vec4(colour, 1.0);
}
)";

// GLSL ES gives fragment shaders no default float precision, so this has to come before the first
// float, including those in kFogFunctions.
inline constexpr const char* kFragmentPrelude = "precision highp float;\n";

}  // namespace engine::render::detail
