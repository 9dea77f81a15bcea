defmain()
{
  message("not a listing");
}
