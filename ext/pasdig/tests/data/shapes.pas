unit Shapes;

{ A unit as a project holds them: classes with properties, records, a variant
  record, an enumeration, a procedural type and a nested function. }

interface

uses
  SysUtils, Classes;

const
  MaxShapes = 100;
  DefaultName: string = 'shape';

type
  TShapeKind = (skCircle, skSquare);

  TPoint2 = record
    X, Y: Double;
  end;

  TValue = record
    case Kind: TShapeKind of
      skCircle: (Radius: Double);
      skSquare: (Side: Double; Corner: TPoint2);
  end;

  TShapeEvent = procedure(Sender: TObject) of object;

  TShape = class(TObject)
  private
    FName: string;
    FOnChange: TShapeEvent;
    function GetArea: Double; virtual; abstract;
  protected
    procedure Changed;
  public
    constructor Create(const AName: string);
    destructor Destroy; override;
    property Name: string read FName write FName;
    property Area: Double read GetArea;
    property OnChange: TShapeEvent read FOnChange write FOnChange;
  end;

  TCircle = class(TShape)
  private
    FRadius: Double;
    function GetArea: Double; override;
  public
    property Radius: Double read FRadius write FRadius;
  end;

var
  ShapeCount: Integer;

function TotalArea(const Shapes: array of TShape): Double;

implementation

constructor TShape.Create(const AName: string);
begin
  inherited Create;
  FName := AName;
  Inc(ShapeCount);
end;

destructor TShape.Destroy;
begin
  Dec(ShapeCount);
  inherited;
end;

procedure TShape.Changed;
begin
  if Assigned(FOnChange) then FOnChange(Self);
end;

function TCircle.GetArea: Double;
begin
  case Ord(FRadius > 0) of
    1: Result := Pi * FRadius * FRadius;
  else
    Result := 0;
  end;
end;

function TotalArea(const Shapes: array of TShape): Double;
var
  I: Integer;

  function AreaOf(S: TShape): Double;
  begin
    Result := S.Area;
  end;

begin
  Result := 0;
  for I := Low(Shapes) to High(Shapes) do
    Result := Result + AreaOf(Shapes[I]);
end;

initialization
  ShapeCount := 0;
end.
