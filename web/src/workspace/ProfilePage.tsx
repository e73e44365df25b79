import { ProfileMapView } from './ProfileMapView';

// The page of "Sobre você": what the service learned about the user.
export default function ProfilePage() {
  return <ProfileMapView />;
}
