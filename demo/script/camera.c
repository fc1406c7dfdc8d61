// The camera man keeps "Main Camera" behind the walker: every few ticks he
// reads the walker's place and heading and sets the camera's target place
// 12 units behind it and 6 above, and its target heading to the walker's;
// the free camera glides and turns toward them.
void ONCREATE()
{
return;
}
void SINCOS()
{
// In: a, an angle in radians between -4 pi and 4 pi. Out: s = sin(a),
// c = cos(a), from their series after bringing a into -pi to pi.
float a;
float s;
float c;
float t;
float x2;
if (a > 3.1415927)
{
a -= 6.2831853;
}
if (a > 3.1415927)
{
a -= 6.2831853;
}
if (a < -3.1415927)
{
a += 6.2831853;
}
if (a < -3.1415927)
{
a += 6.2831853;
}
x2 = a;
x2 *= a;
t = a;
s = a;
t *= x2;
t /= -6.0;
s += t;
t *= x2;
t /= -20.0;
s += t;
t *= x2;
t /= -42.0;
s += t;
t *= x2;
t /= -72.0;
s += t;
t *= x2;
t /= -110.0;
s += t;
t = 1.0;
c = 1.0;
t *= x2;
t /= -2.0;
c += t;
t *= x2;
t /= -12.0;
c += t;
t *= x2;
t /= -30.0;
c += t;
t *= x2;
t /= -56.0;
c += t;
t *= x2;
t /= -90.0;
c += t;
t *= x2;
t /= -132.0;
c += t;
return;
}
void PLACE()
{
// The place behind the walker: spot, and its heading h.
int cam;
int walker;
vector3 p;
vector3 spot;
float h;
float x;
float y;
float z;
p = EntGetPosition(walker);
h = EntGetDirection(walker);
a = h;
SINCOS();
x = s;
x *= -12.0;
x += Vector3GetX(p);
z = c;
z *= -12.0;
z += Vector3GetZ(p);
y = Vector3GetY(p);
y += 6.0;
spot = MakeVector3(x, y, z);
return;
}
void MAIN()
{
cam = EntGetByName("Main Camera");
walker = EntGetByName("Walker");
if (walker < 0)
{
LogError("The camera man found no Walker to follow.");
return;
}
PLACE();
EntSetPosition(cam, spot);
EntSetDirection(cam, h);
EntSetTilt(cam, 0.15);
LogMsg("Camera follows the walker (thing $walker$) from behind.");
loop:
PLACE();
EntSetTargetPosition(cam, spot);
EntSetTargetDirection(cam, h);
Wait(50);
goto loop;
}
void ONKILL()
{
return;
}
